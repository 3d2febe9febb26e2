/*
 * Builds shared screen routines from Console calls: centred text, role colours, a message row,
 * wrapped output and key prompts. The message row is drawn by shrinking the window to its last row
 * and then restoring it. Both key prompts empty the keyboard first, so keys typed ahead cannot
 * answer them.
 */
#include "console/Helpers.h"

#include <cmath>
#include <system_error>

namespace {

int CenterColumn(int left, int right, std::size_t n) {
  // The half is taken in real arithmetic and truncated toward zero, so a
  // difference of 1 gives 0 and one of 0 gives -1.
  const int d = right - left - static_cast<int>(n);
  // For 23 characters between columns 1 and 80, d is 56 and the result 1 + 27 = 28. WriteFramed's
  // leading blank takes that column, so the text covers 29 to 51.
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

void UseColors(Console& con, ColorRole role) {
  const RoleColors colors = ColorsOf(role);
  con.SetTextColor(ColorCode(colors.Foreground));
  con.SetTextBackground(ColorCode(colors.Background));
}

void HideCursor(Console& con) { con.SetCursorShape(0x1F, 0); }
void ShowCursor(Console& con) { con.SetCursorShape(6, 7); }

void FlushKeyboard(Console& con) {
  while (con.KeyAvailable()) con.ReadBiosKey();
}

namespace {

struct SavedWindow {
  int left, top, right, bottom;
};

SavedWindow CurrentWindow(const Console& con) {
  // Window edges read back zero-based but SetWindow takes them one-based, hence the + 1 that makes
  // restoring exact.
  return {con.WindowMinX() + 1, con.WindowMinY() + 1, con.WindowMaxX() + 1, con.WindowMaxY() + 1};
}

void UseBottomRow(Console& con, const SavedWindow& w) { con.SetWindow(w.left, w.bottom, w.right, w.bottom); }

}  // namespace

void ShowStatusLine(Console& con, std::string_view text) {
  // Saved whole, because UseColors replaces both colours and clears the blink bit.
  const std::uint8_t saved = con.TextAttribute();
  UseColors(con, ColorRole::StatusLine);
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

void WriteLineWrapped(Console& con, std::string_view text) {
  constexpr std::size_t width = 79;
  while (text.size() > width) {
    // The search includes index 79, so a blank right after 79 characters still allows a full line.
    std::size_t cut = text.rfind(' ', width);
    // A blank at index 0 would give an empty line, so it counts as no break and the text is cut at
    // 79.
    if (cut == std::string_view::npos || cut == 0) cut = width;
    con.WriteLine(text.substr(0, cut));
    text.remove_prefix(text[cut] == ' ' ? cut + 1 : cut);
  }
  con.WriteLine(text);
}

void PressAnyKey(Console& con) {
  ShowStatusLine(con, "PRESS A KEY TO CONTINUE");
  FlushKeyboard(con);
  con.WaitForKey();
  // WaitForKey leaves the key in the queue; without this the next read would get it.
  FlushKeyboard(con);
  ClearStatusLine(con);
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

int FindFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload does not throw: a failed lookup gives 2, as a directory does.
  return std::filesystem::is_regular_file(path, ec) ? 0 : 2;
}
