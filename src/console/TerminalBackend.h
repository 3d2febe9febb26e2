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

// The adapter the terminal's height behaves as: 9 (VGA, 50 rows and more),
// 3 (EGA, 43 to 49 rows), else 2 (no 8x8 text modes).
int AdapterForRows(int rows);
