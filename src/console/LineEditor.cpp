#include "console/LineEditor.h"

#include <cctype>

#include "console/Helpers.h"

namespace {

constexpr std::size_t kMaxText = 255;

class FieldEditor {
 public:
  FieldEditor(Console& con, int maxLen, FieldKind kind) : con_(con), maxLen_(maxLen), kind_(kind) {}

  std::string left;   // the characters before the cursor
  std::string right;  // the characters from the cursor on

  void Insert(char c) {
    if (static_cast<int>(left.size() + right.size()) >= maxLen_) return;
    if (kind_ == FieldKind::DigitText && !(c >= '0' && c <= '9')) return;
    if (kind_ == FieldKind::UpperText || kind_ == FieldKind::YesNoText) c = UpperCaseChar(c);
    if (kind_ == FieldKind::YesNoText && c != 'Y' && c != 'N') return;
    left += c;
    con_.Write(std::string_view(&c, 1));
    RedrawRight();
  }

  void RedrawRight() {
    const int col = con_.CursorColumn(), row = con_.CursorRow();
    con_.Write(right + " ");
    con_.MoveCursor(col, row);
  }

  void Backspace() {
    if (left.empty()) return;
    con_.Write("\b \b");
    left.pop_back();
    RedrawRight();
  }

  void Delete() {
    if (right.empty()) return;
    right.erase(0, 1);
    RedrawRight();
  }

  void Left() {
    if (left.empty()) return;
    con_.Write("\b");
    right.insert(right.begin(), left.back());
    left.pop_back();
  }

  void Right() {
    if (right.empty()) return;
    con_.MoveCursor(con_.CursorColumn() + 1, con_.CursorRow());
    left += right.front();
    right.erase(0, 1);
  }

  void Home() {
    while (!left.empty()) Left();
  }
  void End() {
    while (!right.empty()) Right();
  }

  bool LeftEndsWithBlank() const { return !left.empty() && left.back() == ' '; }

  void WordLeft() {
    while (LeftEndsWithBlank()) Left();
    while (!left.empty() && !LeftEndsWithBlank()) Left();
  }

  void WordRight() {
    while (!right.empty() && LeftEndsWithBlank()) Right();
    while (!right.empty() && !LeftEndsWithBlank()) Right();
  }

  void Up() {
    const std::size_t rowChars = RowChars();
    if (left.size() + 1 <= rowChars) return;
    con_.MoveCursor(con_.CursorColumn(), con_.CursorRow() - 1);
    right.insert(0, left.substr(left.size() - rowChars));
    left.erase(left.size() - rowChars);
  }

  void Down() {
    const std::size_t rowChars = RowChars();
    if (right.size() + 1 <= rowChars) return;
    con_.MoveCursor(con_.CursorColumn(), con_.CursorRow() + 1);
    left += right.substr(0, rowChars);
    right.erase(0, rowChars);
  }

  void ByScanCode(std::uint8_t scan) {
    switch (scan) {
      case 0x4B: Left(); break;
      case 0x4D: Right(); break;
      case 0x73: WordLeft(); break;
      case 0x74: WordRight(); break;
      case 0x48: Up(); break;
      case 0x50: Down(); break;
      case 0x53: Delete(); break;
      case 0x47: Home(); break;
      case 0x4F: End(); break;
      default: break;
    }
  }

 private:
  // Characters in one row of the window: what Up and Down move by.
  std::size_t RowChars() const { return static_cast<std::size_t>(con_.Screen().WindowWidth()); }

  Console& con_;
  int maxLen_;
  FieldKind kind_;
};

}  // namespace

std::string LineEditor(Console& con, std::string_view defaultText, int column, int row, int maxLen,
                       std::uint8_t foreground, std::uint8_t background, bool& escaped, FieldKind kind) {
  std::uint8_t shapeStart = 0, shapeEnd = 0;
  con.GetCursorShape(shapeStart, shapeEnd);
  ShowCursor(con);
  FieldEditor field(con, maxLen, kind);
  escaped = false;
  field.left = std::string(defaultText.substr(0, kMaxText));

  // The caller's whole attribute is kept: putting back the foreground and
  // the background one by one would lose a blinking caller's blink bit.
  const std::uint8_t callerAttribute = con.TextAttribute();
  con.SetTextColor(foreground);
  con.SetTextBackground(background);

  const int originCol = column == 0 ? con.CursorColumn() : column;
  const int originRow = row == 0 ? con.CursorRow() : row;
  const std::string bar(static_cast<std::size_t>(maxLen < 0 ? 0 : maxLen) + 1, ' ');
  con.MoveCursor(originCol, originRow);
  con.Write(bar);
  con.MoveCursor(originCol, originRow);
  con.Write(field.left);

  for (;;) {
    const BiosKey k = con.ReadBiosKey();
    if (k.Char >= 31 && k.Char <= 127)
      field.Insert(static_cast<char>(k.Char));
    else if (k.Char == 8)
      field.Backspace();
    else if (k.Char == 27)
      escaped = true;
    field.ByScanCode(k.Scan);
    if (k.Char == 13 || escaped) break;
  }

  std::string text = (field.left + field.right).substr(0, kMaxText);
  con.SetTextAttribute(callerAttribute);
  con.MoveCursor(originCol, originRow);
  con.Write(bar);
  con.MoveCursor(originCol, originRow);
  con.Write(text);
  con.SetCursorShape(shapeStart, shapeEnd);
  return text;
}

std::string EditField(Console& con, std::string_view defaultText, int maxLen, FieldKind kind) {
  bool escaped = false;
  const RoleColors field = ColorsOf(ColorRole::Field);
  return LineEditor(con, defaultText, 0, 0, maxLen, ColorCode(field.Foreground), ColorCode(field.Background), escaped,
                    kind);
}

std::string AskField(Console& con, std::string_view prompt, std::string_view defaultText, int maxLen, FieldKind kind) {
  con.Write(prompt);
  std::string text = EditField(con, defaultText, maxLen, kind);
  con.WriteLine();
  return text;
}

bool IsAcceptableFileName(std::string_view t) {
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128; };
  const std::size_t point = t.find('.');
  const std::string_view name = t.substr(0, point);
  const std::string_view ext = point == std::string_view::npos ? std::string_view{} : t.substr(point + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3) return false;
  for (char c : name)
    if (!alnum(c)) return false;
  for (char c : ext)
    if (!alnum(c)) return false;
  return true;
}

void PromptFileName(Console& con, std::string_view prompt, std::string& fileName) {
  for (;;) {
    std::string t = AskField(con, prompt, fileName, 12, FieldKind::UpperText);
    if (IsAcceptableFileName(t)) {
      fileName = t;
      return;
    }
    con.WriteLine(IncorrectFileName);
  }
}
