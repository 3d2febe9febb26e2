#include "console/LineEditor.h"

#include <algorithm>
#include <cctype>

#include "console/Helpers.h"

namespace {

constexpr std::size_t kMaxText = 255;

// The field's cells run from its origin along the row and, like written
// text, on at the start of the next row. Every change is drawn cell by cell
// at the cell's own place and the cursor is then put at the origin plus the
// length of the left part, so that a field touching the right edge of the
// window shows exactly its text: the console's deferred wrap never leaves
// the cursor a cell behind.
class FieldEditor {
 public:
  FieldEditor(Console& con, int originCol, int originRow, int maxLen, FieldKind kind)
      : con_(con), originCol_(originCol), originRow_(originRow), maxLen_(maxLen), kind_(kind) {}

  std::string left;   // the characters before the cursor
  std::string right;  // the characters from the cursor on

  // The whole field: the text, then blanks up to maxLen + 1 cells.
  void DrawAll(std::string_view text) {
    const std::size_t cells = std::max(BarCells(), text.size());
    for (std::size_t i = 0; i < cells; ++i) PutCell(i, i < text.size() ? text[i] : ' ');
  }

  void PlaceCursor() { MoveToCell(left.size()); }

  // Leaves the cursor right after the text as writing the text would (on the
  // last cell with the wrap pending when the text ends at the window's edge).
  void PlaceCursorAfter(std::string_view text) {
    if (text.empty())
      MoveToCell(0);
    else
      PutCell(text.size() - 1, text.back());
  }

  void Insert(char c) {
    if (static_cast<int>(left.size() + right.size()) >= maxLen_) return;
    if (kind_ == FieldKind::DigitText && !(c >= '0' && c <= '9')) return;
    if (kind_ == FieldKind::UpperText || kind_ == FieldKind::YesNoText) c = UpperCaseChar(c);
    if (kind_ == FieldKind::YesNoText && c != 'Y' && c != 'N') return;
    left += c;
    RedrawFrom(left.size() - 1);
  }

  void Backspace() {
    if (left.empty()) return;
    left.pop_back();
    RedrawFrom(left.size());
  }

  void Delete() {
    if (right.empty()) return;
    right.erase(0, 1);
    RedrawFrom(left.size());
  }

  void Left() {
    if (left.empty()) return;
    right.insert(right.begin(), left.back());
    left.pop_back();
    PlaceCursor();
  }

  void Right() {
    if (right.empty()) return;
    left += right.front();
    right.erase(0, 1);
    PlaceCursor();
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

  // A whole row of the window back or on: the cursor stays in its column.
  void Up() {
    const std::size_t rowChars = RowChars();
    if (left.size() + 1 <= rowChars) return;
    right.insert(0, left.substr(left.size() - rowChars));
    left.erase(left.size() - rowChars);
    PlaceCursor();
  }

  void Down() {
    const std::size_t rowChars = RowChars();
    if (right.size() + 1 <= rowChars) return;
    left += right.substr(0, rowChars);
    right.erase(0, rowChars);
    PlaceCursor();
  }

  // The editing keys, whatever character came with them: a keypad digit
  // that carries a cursor key's scan code acts as that key too.
  void ByScanCode(std::uint8_t scan) {
    struct Action {
      BiosKey key;
      void (FieldEditor::*act)();
    };
    static constexpr Action kActions[] = {
        {Key::Left, &FieldEditor::Left},
        {Key::Right, &FieldEditor::Right},
        {Key::CtrlLeft, &FieldEditor::WordLeft},
        {Key::CtrlRight, &FieldEditor::WordRight},
        {Key::Up, &FieldEditor::Up},
        {Key::Down, &FieldEditor::Down},
        {Key::Del, &FieldEditor::Delete},
        {Key::Home, &FieldEditor::Home},
        {Key::End, &FieldEditor::End},
    };
    for (const Action& a : kActions)
      if (a.key.Scan == scan) (this->*a.act)();
  }

 private:
  std::size_t BarCells() const { return static_cast<std::size_t>(maxLen_ < 0 ? 0 : maxLen_) + 1; }
  // Characters in one row of the window: what Up and Down move by.
  std::size_t RowChars() const { return static_cast<std::size_t>(con_.Screen().WindowWidth()); }

  // Window column and row of cell i; false when it lies below the window.
  bool CellPlace(std::size_t i, int& col, int& row) const {
    const auto width = static_cast<std::size_t>(con_.Screen().WindowWidth());
    const std::size_t p = static_cast<std::size_t>(originCol_ - 1) + i;
    col = static_cast<int>(p % width) + 1;
    const std::size_t r = static_cast<std::size_t>(originRow_) + p / width;
    if (r > static_cast<std::size_t>(con_.Screen().WindowHeight())) return false;
    row = static_cast<int>(r);
    return true;
  }

  void PutCell(std::size_t i, char c) {
    int col = 0, row = 0;
    if (!CellPlace(i, col, row)) return;
    con_.MoveCursor(col, row);
    con_.Write(std::string_view(&c, 1));
  }

  // A cell past the window's last one puts the cursor on that last cell.
  void MoveToCell(std::size_t i) {
    int col = 0, row = 0;
    if (!CellPlace(i, col, row)) {
      col = con_.Screen().WindowWidth();
      row = con_.Screen().WindowHeight();
    }
    con_.MoveCursor(col, row);
  }

  // The text from cell i on, one blank after it (which wipes the cell freed
  // when the text got shorter), then the cursor back in its place.
  void RedrawFrom(std::size_t i) {
    const std::string text = left + right;
    for (std::size_t j = i; j <= text.size(); ++j) PutCell(j, j < text.size() ? text[j] : ' ');
    PlaceCursor();
  }

  Console& con_;
  int originCol_, originRow_;
  int maxLen_;
  FieldKind kind_;
};

// Characters a field takes: 31 to 127 (31, not 32, is the lowest), and the
// CP437 characters above 127, which come without a scan code (a terminal's
// accented letters and symbols; Alt with keypad digits on the PC). A
// character above 127 with a scan code is the PC's mark of a grey cursor key.
bool Insertable(BiosKey k) { return k.Char >= 31 && (k.Char <= 127 || k.Scan == 0); }

// The editor; Tab ends it as well when tabEnds is set, and tabbed tells
// whether it did.
std::string RunLineEditor(Console& con, std::string_view defaultText, int column, int row, int maxLen,
                          std::uint8_t foreground, std::uint8_t background, bool& escaped, FieldKind kind, bool tabEnds,
                          bool& tabbed) {
  std::uint8_t shapeStart = 0, shapeEnd = 0;
  con.GetCursorShape(shapeStart, shapeEnd);
  ShowCursor(con);
  escaped = false;
  tabbed = false;

  // The caller's whole attribute is kept: putting back the foreground and
  // the background one by one would lose a blinking caller's blink bit.
  const std::uint8_t callerAttribute = con.TextAttribute();
  con.SetTextColor(foreground);
  con.SetTextBackground(background);

  const int originCol = column == 0 ? con.CursorColumn() : column;
  const int originRow = row == 0 ? con.CursorRow() : row;
  FieldEditor field(con, originCol, originRow, maxLen, kind);
  field.left = std::string(defaultText.substr(0, kMaxText));
  field.DrawAll(field.left);
  field.PlaceCursor();

  for (;;) {
    const BiosKey k = con.ReadBiosKey();
    if (k.Char == Key::Esc.Char)
      escaped = true;
    else if (k.Char == Key::Backspace.Char)
      field.Backspace();
    else if (Insertable(k))
      field.Insert(static_cast<char>(k.Char));
    field.ByScanCode(k.Scan);
    tabbed = tabEnds && k == Key::Tab;
    if (k.Char == Key::Enter.Char || escaped || tabbed) break;
  }

  std::string text = (field.left + field.right).substr(0, kMaxText);
  con.SetTextAttribute(callerAttribute);
  field.DrawAll(text);
  field.PlaceCursorAfter(text);
  con.SetCursorShape(shapeStart, shapeEnd);
  return text;
}

// The form's field at the cursor, yellow on blue.
std::string RunFormField(Console& con, std::string_view defaultText, int maxLen, FieldKind kind, bool& escaped,
                         bool tabEnds, bool& tabbed) {
  const RoleColors field = ColorsOf(ColorRole::Field);
  return RunLineEditor(con, defaultText, 0, 0, maxLen, ColorCode(field.Foreground), ColorCode(field.Background),
                       escaped, kind, tabEnds, tabbed);
}

}  // namespace

std::string LineEditor(Console& con, std::string_view defaultText, int column, int row, int maxLen,
                       std::uint8_t foreground, std::uint8_t background, bool& escaped, FieldKind kind) {
  bool tabbed = false;
  return RunLineEditor(con, defaultText, column, row, maxLen, foreground, background, escaped, kind, false, tabbed);
}

std::string EditField(Console& con, std::string_view defaultText, int maxLen, FieldKind kind) {
  bool escaped = false, tabbed = false;
  return RunFormField(con, defaultText, maxLen, kind, escaped, false, tabbed);
}

std::string AskField(Console& con, std::string_view prompt, std::string_view defaultText, int maxLen, FieldKind kind) {
  con.Write(prompt);
  std::string text = EditField(con, defaultText, maxLen, kind);
  con.WriteLine();
  return text;
}

std::optional<std::string> AskFieldOrEsc(Console& con, std::string_view prompt, std::string_view defaultText,
                                         int maxLen, FieldKind kind) {
  con.Write(prompt);
  bool escaped = false, tabbed = false;
  std::string text = RunFormField(con, defaultText, maxLen, kind, escaped, false, tabbed);
  con.WriteLine();
  if (escaped) return std::nullopt;
  return text;
}

std::string AskFieldOrTab(Console& con, std::string_view prompt, std::string_view defaultText, int maxLen,
                          FieldKind kind, bool& tabbed) {
  con.Write(prompt);
  bool escaped = false;
  std::string text = RunFormField(con, defaultText, maxLen, kind, escaped, true, tabbed);
  con.WriteLine();
  return text;
}

bool IsAcceptableFileName(std::string_view t) {
  auto alnum = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128;
  };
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

std::optional<std::string> PromptFileNameOrEsc(Console& con, std::string_view prompt, std::string_view fileName) {
  for (;;) {
    auto t = AskFieldOrEsc(con, prompt, fileName, 12, FieldKind::UpperText);
    if (!t || IsAcceptableFileName(*t)) return t;
    con.WriteLine(IncorrectFileName);
  }
}
