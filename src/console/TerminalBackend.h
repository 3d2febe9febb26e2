#pragma once
#include <memory>
#include <string>

#include "console/ConsoleBackend.h"

// The real terminal through ncursesw, on standard input and output. Its
// destructor restores the terminal.
class TerminalBackend : public ConsoleBackend {
 public:
  // Marks the run as ended normally: after restoring the terminal the
  // destructor then prints the final screen's rows up to the cursor (the
  // farewell line) in their colours, so they stay visible once full-screen
  // mode is left, followed by the terminal's own colours.
  virtual void KeepFinalScreen() = 0;
};

// Gives nothing when standard input and output are not a terminal or curses
// cannot start on it. Only one may be open at a time.
std::unique_ptr<TerminalBackend> MakeTerminalBackend();
// The same on another terminal, such as a pseudo-terminal; TERM names its
// type. The descriptors stay the caller's.
std::unique_ptr<TerminalBackend> MakeTerminalBackendOn(int inFd, int outFd);

// Why the terminal named by TERM cannot show ClassPlan, as one line naming
// the TERM value and what is needed: TERM unset, no terminfo entry for it,
// or an entry that cannot place the cursor or clear the screen (such as
// "dumb"). Empty when the terminal will do. Draws nothing.
std::string TerminalRefusal(int outFd);

// Work the termination handlers do before they end the process at once (a
// second Ctrl-C or SIGTERM during long work, a fatal signal): only
// async-signal-safe calls, such as removing the temporary files of a save.
using EmergencyCleanup = void (*)() noexcept;
void SetEmergencyCleanup(EmergencyCleanup cleanup);

// The adapter the terminal's height behaves as: a VGA (50 rows and more), an
// EGA (43 to 49 rows), else an MCGA (no 8x8 text modes).
Adapter AdapterForRows(int rows);
