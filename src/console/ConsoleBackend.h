#pragma once
#include <stdexcept>

#include "console/Keys.h"
#include "console/TextScreen.h"

// Thrown out of a console call when the user pressed Ctrl-C (with break
// checking on) or the process was asked to end (SIGTERM, SIGHUP). The entry
// point catches it, restores the terminal and ends the process.
struct ProgramInterrupted : std::runtime_error {
  explicit ProgramInterrupted(int sig) : std::runtime_error("interrupted"), Signal(sig) {}
  int Signal;
};

// What a screen needs of the machine: a place to show the text screen and a
// keyboard. The real terminal and the scripted fake for tests implement it.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Shows the screen model as it is now.
  virtual void Present(const TextScreen& screen) = 0;
  // True while a key waits; never blocks.
  virtual bool KeyAvailable() = 0;
  // Blocks until a key waits (it is not taken).
  virtual void WaitForKey() = 0;
  // Takes the next key, waiting for one when none waits.
  virtual BiosKey ReadKey() = 0;
  virtual void Pause(int milliseconds) = 0;
  virtual void Beep() {}
  // The adapter the text modes behave as: a VGA (50 rows), an EGA (43 rows)
  // or another, without the 8x8 modes.
  virtual Adapter DetectAdapter() = 0;
  // Ctrl-C handling: while on, a pending break makes the next write or key
  // read throw ProgramInterrupted.
  virtual void SetBreakChecking(bool) {}
  // Signal number of a pending break or termination request, 0 when none.
  virtual int PendingInterrupt() { return 0; }
};
