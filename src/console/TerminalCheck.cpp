// Kept apart from the backend: <term.h> defines macros (lines, columns, ...)
// that would clash with ordinary names there.
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string>

#include "console/TerminalBackend.h"

namespace {

// tigetstr gives null for an absent capability and -1 for a name that is not a string capability;
// both count as missing, as does an empty string.
bool HasString(const char* name) {
  const char* cap = tigetstr(const_cast<char*>(name));
  return cap != nullptr && cap != reinterpret_cast<const char*>(-1) && *cap != '\0';
}

}  // namespace

std::string TerminalRefusal(int outFd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "TERM is not set; it must name the terminal's type, such as xterm-256color";
  const std::string name = term;
  TERMINAL* const saved = cur_term;
  // With err supplied, setupterm returns its failure here instead of printing a message and
  // exiting.
  int err = 0;
  if (setupterm(name.c_str(), outFd, &err) != OK) {
    set_curterm(saved);
    if (err == 1) return "TERM=" + name + " is a printing terminal; a screen that places the cursor is needed";
    return "TERM=" + name + ": no terminfo entry; set TERM to a known terminal type";
  }
  // tigetflag gives 0 or -1 when the flag is absent, so only a positive value refuses.
  const bool usable = HasString("cup") && HasString("clear") && tigetflag(const_cast<char*>("gn")) <= 0 &&
                      tigetflag(const_cast<char*>("hc")) <= 0;
  // Frees the entry loaded above; this must precede set_curterm, after which cur_term is the
  // caller's again.
  del_curterm(cur_term);
  set_curterm(saved);
  if (!usable) return "TERM=" + name + " cannot place the cursor or clear the screen; both are needed";
  return {};
}
