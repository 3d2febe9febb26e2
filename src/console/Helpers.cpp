#include "console/Helpers.h"

#include <cmath>
#include <system_error>

namespace {

int CenterColumn(int left, int right, std::size_t n) {
  // The half is taken in real arithmetic and truncated toward zero, so a
  // difference of 1 gives 0 and one of 0 gives -1.
  const int d = right - left - static_cast<int>(n);
  return left + static_cast<int>(std::trunc(d / 2.0 - 1.0));
}

void WriteFramed(Console& con, std::string_view text) {
  std::string framed;
  framed.reserve(text.size() + 2);
  framed += ' ';
  framed += text;
  framed += ' ';
  con.Write(framed);
}

}  // namespace

void CenterText(Console& con, std::string_view text, int row, int left, int right) {
  con.MoveCursor(CenterColumn(left, right, text.size()), row);
  WriteFramed(con, text);
}

void CenterTextInWindow(Console& con, std::string_view text, int row) {
  con.MoveCursor(CenterColumn(con.WindowMinX(), con.WindowMaxX(), text.size()), row);
  WriteFramed(con, text);
}

void HideCursor(Console& con) { con.SetCursorShape(0x1F, 0); }
void ShowCursor(Console& con) { con.SetCursorShape(6, 7); }

void GetTextColors(const Console& con, std::uint8_t& foreground, std::uint8_t& background) {
  foreground = con.TextAttribute() & 0x0F;
  background = static_cast<std::uint8_t>(con.TextAttribute() >> 4);
}

void FlushKeyboard(Console& con) {
  while (con.KeyAvailable()) con.ReadBiosKey();
}

namespace {

struct SavedWindow {
  int left, top, right, bottom;
};

SavedWindow CurrentWindow(const Console& con) {
  return {con.WindowMinX() + 1, con.WindowMinY() + 1, con.WindowMaxX() + 1, con.WindowMaxY() + 1};
}

void UseBottomRow(Console& con, const SavedWindow& w) { con.SetWindow(w.left, w.bottom, w.right, w.bottom); }

}  // namespace

void ShowStatusLine(Console& con, std::string_view text) {
  const std::uint8_t saved = con.TextAttribute();
  con.SetTextColor(15);
  con.SetTextBackground(4);
  const SavedWindow w = CurrentWindow(con);
  UseBottomRow(con, w);
  con.ClearWindow();
  CenterText(con, text, 1, 1, w.right - w.left + 1);
  con.SetWindow(w.left, w.top, w.right, w.bottom);
  con.SetTextAttribute(saved);
}

void ClearStatusLine(Console& con) {
  const SavedWindow w = CurrentWindow(con);
  UseBottomRow(con, w);
  con.ClearWindow();
  con.SetWindow(w.left, w.top, w.right, w.bottom);
}

void PressAnyKey(Console& con) {
  ShowStatusLine(con, "PRESS A KEY TO CONTINUE");
  FlushKeyboard(con);
  con.WaitForKey();
  FlushKeyboard(con);
  ClearStatusLine(con);
}

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperCaseChar(c);
  return s;
}

bool AskYesNo(Console& con) {
  FlushKeyboard(con);
  for (;;) {
    const BiosKey k = con.ReadBiosKey();
    const char c = UpperCaseChar(static_cast<char>(k.Char));
    if (c == 'Y' || c == 'N') {
      con.WriteLine(std::string(1, c));
      return c == 'Y';
    }
  }
}

bool PrinterReady(Console& con) { return (con.ThePrinter().Status() & 0x08) == 0; }

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

std::optional<int> ReadWholeInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string FormatInt(long long value, int width) {
  return PadLeft(std::to_string(value), static_cast<std::size_t>(width < 0 ? 0 : width));
}

int FindFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? 0 : 2;
}
