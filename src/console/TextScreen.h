#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextModes.h"

// What a PC text screen holds: 80 columns of cells (a CP437 character and an
// attribute byte), the current window, the cursor and the current attribute.
// All output rules live here. Coordinates inside the model are 0-based screen
// coordinates; the console converts the 1-based window positions.
struct Cell {
  std::uint8_t Ch = ' ';
  std::uint8_t Attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class TextScreen {
 public:
  static constexpr int Columns = 80;
  static constexpr std::uint8_t StartupAttribute = 0x07;

  explicit TextScreen(int rows = 25);

  // Resets to a fresh text mode: rows, whole-screen window, start-up
  // attribute, cleared, cursor home.
  void Reset(VideoMode mode, int rows);

  int Rows() const { return rows_; }
  VideoMode Mode() const { return mode_; }

  // Window corners, 0-based screen coordinates, inclusive.
  int WindowMinX() const { return minX_; }
  int WindowMinY() const { return minY_; }
  int WindowMaxX() const { return maxX_; }
  int WindowMaxY() const { return maxY_; }
  int WindowWidth() const { return maxX_ - minX_ + 1; }
  int WindowHeight() const { return maxY_ - minY_ + 1; }
  // Sets the window from 1-based screen coordinates; ignored when inverted or
  // off screen. The cursor goes to the new window's top-left corner.
  void SetWindow(int left, int top, int right, int bottom);

  // Cursor in 0-based screen coordinates.
  int CursorX() const { return x_; }
  int CursorY() const { return y_; }
  bool WrapPending() const { return wrapPending_; }
  void SetCursor(int x, int y);

  std::uint8_t Attribute() const { return attr_; }
  void SetAttribute(std::uint8_t a) { attr_ = a; }

  void SetCursorShape(std::uint8_t start, std::uint8_t end) {
    if (start == cursorStart_ && end == cursorEnd_) return;
    cursorStart_ = start;
    cursorEnd_ = end;
    ++version_;
  }
  std::uint8_t CursorStart() const { return cursorStart_; }
  std::uint8_t CursorEnd() const { return cursorEnd_; }
  bool CursorVisible() const { return cursorStart_ <= cursorEnd_ && (cursorStart_ & 0x20) == 0; }

  // Blanks the window in the current attribute and homes the cursor.
  void ClearWindow();
  // Writes text with the console's output rules. Returns the number of BEL
  // characters met, so the caller can sound them.
  int Write(std::string_view cp437);
  // Writes c n times, leaving the screen and the cursor exactly as n single
  // writes would, in time bounded by the window size. Returns the number of
  // BEL characters met (n when c is BEL).
  std::uint64_t WriteRepeated(std::uint8_t c, std::uint64_t n);

  const Cell& At(int x, int y) const { return cells_[static_cast<std::size_t>(y * Columns + x)]; }
  // Text of one screen row (0-based), trailing blanks kept.
  std::string RowText(int y) const;
  // Whole screen as text, rows joined by '\n', trailing blanks removed.
  std::string Text() const;

  // Changes every time the cells, cursor or mode change; lets a backend skip
  // presenting an unchanged screen.
  std::uint64_t Version() const { return version_; }

 private:
  void PutChar(std::uint8_t c);
  void LineFeed();
  void ScrollUp();
  Cell& CellAt(int x, int y) { return cells_[static_cast<std::size_t>(y * Columns + x)]; }

  VideoMode mode_ = VideoMode::Color80x25;
  int rows_ = 25;
  std::vector<Cell> cells_;
  int minX_ = 0, minY_ = 0, maxX_ = Columns - 1, maxY_ = 24;
  int x_ = 0, y_ = 0;
  bool wrapPending_ = false;
  std::uint8_t attr_ = StartupAttribute;
  std::uint8_t cursorStart_ = 6, cursorEnd_ = 7;
  std::uint64_t version_ = 0;
};
