#include "console/TextScreen.h"

#include <algorithm>
#include <cstring>

TextScreen::TextScreen(int rows) { Reset(VideoMode::Color80x25, rows); }

void TextScreen::Reset(VideoMode mode, int rows) {
  mode_ = mode;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(Columns * rows), Cell{' ', StartupAttribute});
  minX_ = 0;
  minY_ = 0;
  maxX_ = Columns - 1;
  maxY_ = rows - 1;
  attr_ = StartupAttribute;
  x_ = 0;
  y_ = 0;
  wrapPending_ = false;
  ++version_;
}

void TextScreen::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > Columns || bottom > rows_ || left > right || top > bottom) return;
  minX_ = left - 1;
  minY_ = top - 1;
  maxX_ = right - 1;
  maxY_ = bottom - 1;
  SetCursor(minX_, minY_);
}

void TextScreen::SetCursor(int x, int y) {
  x_ = std::clamp(x, 0, Columns - 1);
  y_ = std::clamp(y, 0, rows_ - 1);
  wrapPending_ = false;
  ++version_;
}

void TextScreen::ClearWindow() {
  for (int y = minY_; y <= maxY_; ++y)
    for (int x = minX_; x <= maxX_; ++x) CellAt(x, y) = Cell{' ', attr_};
  SetCursor(minX_, minY_);
}

void TextScreen::ScrollUp() {
  for (int y = minY_; y < maxY_; ++y)
    std::memcpy(&CellAt(minX_, y), &CellAt(minX_, y + 1), sizeof(Cell) * static_cast<std::size_t>(WindowWidth()));
  for (int x = minX_; x <= maxX_; ++x) CellAt(x, maxY_) = Cell{' ', attr_};
}

void TextScreen::LineFeed() {
  if (y_ < maxY_)
    ++y_;
  else
    ScrollUp();
}

void TextScreen::PutChar(std::uint8_t c) {
  switch (c) {
    case 8:  // BS: one column left, never past the window's left edge
      if (x_ > minX_) --x_;
      wrapPending_ = false;
      return;
    case 10:  // LF: next row, same column
      LineFeed();
      wrapPending_ = false;
      return;
    case 13:  // CR: first column of the window
      x_ = minX_;
      wrapPending_ = false;
      return;
    default: break;
  }
  // The wrap is deferred: a character written in the last column leaves the
  // cursor there, and only the next printable character moves to a new row.
  if (wrapPending_) {
    x_ = minX_;
    LineFeed();
    wrapPending_ = false;
  }
  CellAt(x_, y_) = Cell{c, attr_};
  if (x_ < maxX_)
    ++x_;
  else
    wrapPending_ = true;
}

int TextScreen::Write(std::string_view text) {
  int bells = 0;
  for (char ch : text) {
    auto c = static_cast<std::uint8_t>(ch);
    if (c == 7) {
      ++bells;
      continue;
    }
    PutChar(c);
  }
  ++version_;
  return bells;
}

std::uint64_t TextScreen::WriteRepeated(std::uint8_t c, std::uint64_t n) {
  if (n == 0) return 0;
  if (c == 7) return n;
  // Control characters settle quickly too: CR once, BS once the left edge is
  // reached, LF once the cursor is on the bottom row and the window scrolled blank.
  std::uint64_t times = n;
  if (c == 13) times = 1;
  if (c == 8) times = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(WindowWidth()));
  if (c == 10) times = std::min<std::uint64_t>(n, 2 * static_cast<std::uint64_t>(WindowHeight()));
  if (c == 8 || c == 10 || c == 13) {
    for (std::uint64_t i = 0; i < times; ++i) PutChar(c);
    ++version_;
    return 0;
  }
  // Once a whole window and one more row have been written, the cursor is on
  // the bottom row, every cell before it holds c and every cell after it is
  // blank from the last scroll; each further row of c restores that state, so
  // only the remainder modulo the window width still matters.
  const auto width = static_cast<std::uint64_t>(WindowWidth());
  const std::uint64_t settle = width * static_cast<std::uint64_t>(WindowHeight()) + width;
  const std::uint64_t first = std::min(n, settle);
  for (std::uint64_t i = 0; i < first; ++i) PutChar(c);
  const std::uint64_t rest = (n - first) % width;
  for (std::uint64_t i = 0; i < rest; ++i) PutChar(c);
  ++version_;
  return 0;
}

std::string TextScreen::RowText(int y) const {
  std::string s(Columns, ' ');
  for (int x = 0; x < Columns; ++x) s[static_cast<std::size_t>(x)] = static_cast<char>(At(x, y).Ch);
  return s;
}

std::string TextScreen::Text() const {
  std::string out;
  for (int y = 0; y < rows_; ++y) {
    std::string row = RowText(y);
    row.erase(row.find_last_not_of(' ') + 1);
    out += row;
    if (y + 1 < rows_) out += '\n';
  }
  return out;
}
