/*
 * Applies text, cursor and colour calls to an in-memory screen and hands that screen to the
 * backend at intervals, or before waiting on the user. A pending interrupt surfaces as an
 * exception from the write and key calls.
 */
#include "console/Console.h"

// printer_ is never null: without a printer it points to this object's own noPrinter_, so
// ThePrinter can dereference it unchecked.
Console::Console(ConsoleBackend& backend, Printer* printer)
    : backend_(backend), printer_(printer ? printer : &noPrinter_) {}

void Console::SetPrinter(Printer* printer) { printer_ = printer ? printer : &noPrinter_; }

void Console::CheckInterrupt() {
  if (int sig = backend_.PendingInterrupt(); sig != 0) throw ProgramInterrupted(sig);
}

void Console::ClearWindow() {
  CheckInterrupt();
  screen_.ClearWindow();
  AfterOutput();
}

void Console::MoveCursor(int column, int row) {
  if (column < 1 || row < 1 || column > screen_.WindowWidth() || row > screen_.WindowHeight()) return;
  screen_.SetCursor(screen_.WindowMinX() + column - 1, screen_.WindowMinY() + row - 1);
}

void Console::SetTextColor(int color) {
  // Keeps the background bits and drops blink, which colours above 15 switch on again: 30 over
  // background 1 gives 0x9E.
  std::uint8_t a = screen_.Attribute() & 0x70;
  a |= static_cast<std::uint8_t>(color & 0x0F);
  if (color > 15) a |= 0x80;
  screen_.SetAttribute(a);
}

void Console::SetTextBackground(int color) {
  // Foreground and blink stay; only three bits of the colour fit, so 12 acts as 4.
  auto a = static_cast<std::uint8_t>((screen_.Attribute() & 0x8F) | ((color & 0x07) << 4));
  screen_.SetAttribute(a);
}

void Console::SetTextMode(VideoMode mode) {
  const int rows = UsesEightByEightFont(mode) ? EightByEightRows(backend_.DetectAdapter()) : 25;
  screen_.Reset(mode, rows);
  Flush();
}

void Console::Write(std::string_view cp437) {
  CheckInterrupt();
  int bells = screen_.Write(cp437);
  for (int i = 0; i < bells; ++i) backend_.Beep();
  AfterOutput();
}

void Console::WriteLine(std::string_view cp437) {
  Write(cp437);
  Write("\r\n");
}

void Console::WriteRepeated(char c, std::uint64_t n) {
  CheckInterrupt();
  // A run of bells sounds once: the terminal would merge them anyway.
  if (screen_.WriteRepeated(static_cast<std::uint8_t>(c), n) > 0) backend_.Beep();
  AfterOutput();
}

// Long output is shown at a bounded rate, not after every write, so that a
// million characters cost milliseconds.
void Console::AfterOutput() {
  // The clock is read only on every 256th output call. Text written since the last Flush may
  // therefore still be unshown.
  if (++writesSinceCheck_ < 256) return;
  writesSinceCheck_ = 0;
  auto now = std::chrono::steady_clock::now();
  if (now - lastPresent_ >= std::chrono::milliseconds(40)) Flush();
}

void Console::Flush() {
  backend_.Present(screen_);
  lastPresent_ = std::chrono::steady_clock::now();
}

bool Console::KeyAvailable() {
  CheckInterrupt();
  return backend_.KeyAvailable();
}

void Console::WaitForKey() {
  CheckInterrupt();
  // Shows output AfterOutput held back; otherwise the user could face a wait without seeing its
  // prompt.
  Flush();
  backend_.WaitForKey();
  CheckInterrupt();
}

BiosKey Console::ReadBiosKey() {
  CheckInterrupt();
  Flush();
  BiosKey k = backend_.ReadKey();
  // A break may arrive while ReadKey blocks; the exception then discards the key.
  CheckInterrupt();
  return k;
}

void Console::Pause(int milliseconds) {
  Flush();
  backend_.Pause(milliseconds);
  CheckInterrupt();
}
