#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/ConsoleBackend.h"
#include "console/Keys.h"
#include "console/Printer.h"
#include "console/TextScreen.h"

// The text console every screen draws on: the operations of a PC text
// console over a TextScreen model, presented through a backend. Positions
// taken and given here are 1-based and relative to the current window.
class Console {
 public:
  explicit Console(ConsoleBackend& backend, Printer* printer = nullptr);

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }
  ConsoleBackend& Backend() { return backend_; }
  Printer& ThePrinter() { return *printer_; }
  void SetPrinter(Printer* printer);

  void ClearWindow();
  void MoveCursor(int column, int row);
  int CursorColumn() const { return screen_.CursorX() - screen_.WindowMinX() + 1; }
  int CursorRow() const { return screen_.CursorY() - screen_.WindowMinY() + 1; }
  void SetWindow(int left, int top, int right, int bottom) { screen_.SetWindow(left, top, right, bottom); }
  int WindowMinX() const { return screen_.WindowMinX(); }
  int WindowMinY() const { return screen_.WindowMinY(); }
  int WindowMaxX() const { return screen_.WindowMaxX(); }
  int WindowMaxY() const { return screen_.WindowMaxY(); }

  void SetTextColor(int color);
  void SetTextBackground(int color);
  std::uint8_t TextAttribute() const { return screen_.Attribute(); }
  void SetTextAttribute(std::uint8_t a) { screen_.SetAttribute(a); }

  // The 8x8-font modes take the rows the adapter gives them.
  void SetTextMode(VideoMode mode);
  VideoMode TextMode() const { return screen_.Mode(); }

  // Text output in CP437 with the console's rules (BEL, BS, CR, LF, wrap,
  // scroll). WriteLine ends the line with CR LF.
  void Write(std::string_view cp437);
  void WriteLine(std::string_view cp437 = {});
  void WriteRepeated(char c, std::uint64_t n);
  // Shows the screen now.
  void Flush();

  bool KeyAvailable();
  // Waits for one key; no echo.
  BiosKey ReadBiosKey();
  void WaitForKey();
  void Pause(int milliseconds);

  void SetBreakChecking(bool on) { backend_.SetBreakChecking(on); }
  // Throws ProgramInterrupted when a break or termination request waits.
  // Long work that writes no screen text (a file being written, a print job
  // being collected) calls it between its steps.
  void CheckInterrupt();
  Adapter DetectAdapter() { return backend_.DetectAdapter(); }

  void SetCursorShape(std::uint8_t start, std::uint8_t end) { screen_.SetCursorShape(start, end); }
  void GetCursorShape(std::uint8_t& start, std::uint8_t& end) const {
    start = screen_.CursorStart();
    end = screen_.CursorEnd();
  }

 private:
  void AfterOutput();

  ConsoleBackend& backend_;
  NoPrinter noPrinter_;
  Printer* printer_;
  TextScreen screen_;
  std::chrono::steady_clock::time_point lastPresent_{};
  std::uint64_t writesSinceCheck_ = 0;
};
