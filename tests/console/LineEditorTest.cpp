/*
 * Drives the line editor and the prompts built on it with scripted keys, then checks the text
 * returned, the Esc or Tab flag and what was drawn. A table of key scripts covers the editing
 * rules; the drawing tests use a backend that keeps a copy of the screen for each key read, so the
 * effect of a key shows in the frame after its own. The last tests cover file names and the
 * prompts, where typing continues the default and a script must first erase it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingBackend.h"
#include "console/Console.h"
#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "support/ScreenRow.h"

namespace {

// The field colours, as the callers pass them.
constexpr std::uint8_t Yellow = ColorCode(PcColor::Yellow);
constexpr std::uint8_t Blue = ColorCode(PcColor::Blue);

// A key script: text typed key by key, with extended keys in between.
struct Keys {
  // Both constructors are implicit on purpose: a script can then mix braced key lists and plain
  // strings, as in {{Home}, "XYZ", {Enter}}. A string ends at its zero byte, so a key with
  // character 0 has to be given as a BiosKey.
  std::vector<BiosKey> keys;
  Keys(std::initializer_list<BiosKey> k) : keys(k) {}
  Keys(const char* text) {
    for (const char* p = text; *p; ++p) keys.push_back(KeyForChar(*p));
  }
};

std::vector<BiosKey> Script(std::initializer_list<Keys> parts) {
  std::vector<BiosKey> all;
  for (const Keys& p : parts) all.insert(all.end(), p.keys.begin(), p.keys.end());
  return all;
}

// One script and its outcome: defaultText, maxLen and kind go into the editor, text and escaped
// are what must come out. Esc sets escaped but the edited text is still returned.
struct EditCase {
  const char* name;
  std::string defaultText;
  int maxLen;
  FieldKind kind;
  std::vector<BiosKey> keys;
  std::string text;
  bool escaped;
};

const BiosKey Home = Key::Home, End = Key::End, Left = Key::Left, Right = Key::Right, Del = Key::Del,
              Bs = Key::Backspace, Enter = Key::Enter, Esc = Key::Esc, WordL = Key::CtrlLeft, WordR = Key::CtrlRight,
              Up = Key::Up, Down = Key::Down;
constexpr FieldKind Any = FieldKind::AnyText, Upper = FieldKind::UpperText, Digit = FieldKind::DigitText,
                    YesNo = FieldKind::YesNoText;

// A keypad digit with NumLock on: the digit's character with the scan code of
// the cursor key printed on it.
constexpr BiosKey Keypad(char c, std::uint8_t scan) { return BiosKey{static_cast<std::uint8_t>(c), scan}; }

// One full 80-column row and 5 characters more, so that Up and Down have a row to cross.
const std::string aLine(85, 'a');

// A character is refused while the text holds maxLen characters or more. "ABC" with room for 5
// takes X and Y at the start and drops Z, giving XYABC. A default longer than maxLen is not cut:
// "ABCDEFG" must lose three characters before one fits, so after two Backspaces the Y is still
// refused and ABCDE remains. Esc and Enter both return the text as it stands.
std::vector<EditCase> Cases() {
  // The cursor starts behind the default. In "ab  cd" word left goes from 6 to 4 and then to 0,
  // but word right from 0 stops at 3, just after the first blank. A keypad digit is inserted and
  // then its cursor key acts too: 7 makes AB7, Home follows, and X gives XAB7. Up takes 80 off the
  // position, 85 to 5, and does nothing at 79.
  return {
      {"ABC full at five", "ABC", 5, Any, Script({{Home}, "XYZ", {Enter}}), "XYABC", false},
      {"ABC insert at home", "ABC", 5, Any, Script({{Home}, "X", {Enter}}), "XABC", false},
      {"typing continues the default", "ABC", 5, Any, Script({"d", {Enter}}), "ABCd", false},
      {"Esc after typing keeps the text", "AB", 5, Any, Script({"C", {Esc}}), "ABC", true},
      {"Esc at once gives the default", "AB", 5, Any, Script({{Esc}}), "AB", true},
      {"Enter at once", "AB", 5, Any, Script({{Enter}}), "AB", false},
      {"long default shown whole, full", "ABCDEFG", 5, Any, Script({"X", {Bs, Bs}, "Y", {Enter}}), "ABCDE", false},
      {"long default, room after three", "ABCDEFG", 5, Any, Script({{Bs, Bs, Bs}, "XY", {Enter}}), "ABCDX", false},
      {"long default, Del makes room", "ABCDEFG", 5, Any, Script({{Home, Del, Del}, "X", {Del}, "Y", {Enter}}), "YDEFG",
       false},
      {"yes/no full at one", "Y", 1, YesNo, Script({"n", {Enter}}), "Y", false},
      {"yes/no after Backspace", "Y", 1, YesNo, Script({{Bs}, "n", {Enter}}), "N", false},
      {"yes/no refuses others", "", 1, YesNo, Script({"x1 ", {Enter}}), "", false},
      {"digits only", "", 5, Digit, Script({"a1 -2Z3", {Enter}}), "123", false},
      {"upper text", "", 10, Upper, Script({"ab1;z", {Enter}}), "AB1;Z", false},
      {"any text keeps case", "", 10, Any, Script({"aB", {Enter}}), "aB", false},
      {"Backspace at the start", "AB", 5, Any, Script({{Home, Bs}, "X", {Enter}}), "XAB", false},
      {"Del at the end", "AB", 5, Any, Script({{Del}, "X", {Enter}}), "ABX", false},
      {"Backspace in the middle", "ABCD", 5, Any, Script({{Left, Left, Bs}, "X", {Enter}}), "AXCD", false},
      {"Del in the middle", "ABCD", 5, Any, Script({{Left, Left, Del}, "X", {Enter}}), "ABXD", false},
      {"Left at start, Right at end", "AB", 5, Any, Script({{Home, Left}, "X", {End, Right}, "Y", {Enter}}), "XABY",
       false},
      {"Right and End", "ABCD", 9, Any, Script({{Home, Right}, "X", {End}, "Y", {Enter}}), "AXBCDY", false},
      {"word left once", "ab  cd", 10, Any, Script({{WordL}, "X", {Enter}}), "ab  Xcd", false},
      {"word left twice", "ab  cd", 10, Any, Script({{WordL, WordL}, "X", {Enter}}), "Xab  cd", false},
      {"word left at start", "ab  cd", 10, Any, Script({{Home, WordL}, "X", {Enter}}), "Xab  cd", false},
      {"word right once", "ab  cd", 10, Any, Script({{Home, WordR}, "X", {Enter}}), "ab X cd", false},
      {"word right twice", "ab  cd", 10, Any, Script({{Home, WordR, WordR}, "X", {Enter}}), "ab  cdX", false},
      {"word right at end", "ab  cd", 10, Any, Script({{WordR}, "X", {Enter}}), "ab  cdX", false},
      {"keypad 7 inserts then Home", "AB", 9, Any, Script({{Keypad('7', 0x47)}, "X", {Enter}}), "XAB7", false},
      {"keypad 4 inserts then Left", "AB", 9, Any, Script({{Keypad('4', 0x4B)}, "X", {Enter}}), "ABX4", false},
      {"keypad 6 inserts then Right", "AB", 9, Any, Script({{Home, Keypad('6', 0x4D)}, "X", {Enter}}), "6AXB", false},
      {"keypad 1 inserts then End", "AB", 9, Any, Script({{Home, Keypad('1', 0x4F)}, "X", {Enter}}), "1ABX", false},
      {"keypad point inserts then Del", "AB", 9, Any, Script({{Home, Keypad('.', 0x53)}, {Enter}}), ".B", false},
      {"keypad 8 and 2 insert, Up/Down idle", "AB", 9, Any,
       Script({{Keypad('8', 0x48), Keypad('2', 0x50)}, "X", {Enter}}), "AB82X", false},
      {"keypad digit in a digit field", "12", 5, Digit, Script({{Home, Keypad('7', 0x47)}, "9", {Enter}}), "9712",
       false},
      {"keys without effect", "ab", 9, Any,
       Script({{Key::Insert, Key::PgUp, Key::PgDn, Key::Tab, Key::F(1), Key::F(10), Key::F(12), BiosKey{0xE0, 0x48},
                BiosKey{30, 0x1E}, BiosKey{0, 0x01}},
               "c",
               {Enter}}),
       "abc", false},
      {"character 31 and 127 inserted", "", 5, Any, Script({{BiosKey{31, 0}, BiosKey{127, 0x0E}}, {Enter}}), "\x1F\x7F",
       false},
      // Typed é, ü, ß and a box corner arrive as their CP437 codes, without a scan code.
      {"CP437 characters inserted", "", 9, Any,
       Script({{BiosKey{0x82, 0}, BiosKey{0x81, 0}, BiosKey{0xE1, 0}, BiosKey{200, 0}}, {Enter}}), "\x82\x81\xE1\xC8",
       false},
      {"CP437 characters in upper text stay", "", 9, Upper, Script({"a", {BiosKey{0x82, 0}}, {Enter}}), "A\x82", false},
      {"CP437 characters refused by digits and yes/no", "", 3, Digit, Script({{BiosKey{0x82, 0}}, "1", {Enter}}), "1",
       false},
      {"Alt keys do nothing", "ab", 9, Any,
       Script(
           {{BiosKey{0, 0x2D}, BiosKey{0, 0x78}, BiosKey{0, 0x9B}, BiosKey{0, 0x97}, BiosKey{0, 0xA3}}, "c", {Enter}}),
       "abc", false},
      {"Up moves a whole row back", aLine, 200, Any, Script({{Up}, "X", {Enter}}),
       std::string(5, 'a') + "X" + std::string(80, 'a'), false},
      {"Down moves a whole row on", aLine, 200, Any, Script({{Home, Down}, "X", {Enter}}),
       std::string(80, 'a') + "X" + std::string(5, 'a'), false},
      {"Up needs more than a row", std::string(79, 'a'), 200, Any, Script({{Up}, "X", {Enter}}),
       std::string(79, 'a') + "X", false},
  };
}

TEST(LineEditor, KeyScriptsGiveTheirTexts) {
  for (const EditCase& c : Cases()) {
    ScriptedBackend keys;
    Console con{keys};
    for (BiosKey k : c.keys) keys.Press(k);
    // Starts as the opposite of the expected value, so a call that never sets the flag fails the
    // check below.
    bool escaped = !c.escaped;
    // Origin 0, 0 makes the field start at the cursor, here the top left of a new screen.
    const std::string text = LineEditor(con, c.defaultText, 0, 0, c.maxLen, Yellow, Blue, escaped, c.kind);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(escaped, c.escaped) << c.name;
    EXPECT_EQ(keys.KeysLeft(), 0u) << c.name;
    // A longer text goes on in the next row, so only its first 80 characters are compared.
    EXPECT_EQ(con.Screen().RowText(0).substr(0, std::min<std::size_t>(text.size(), 80)), text.substr(0, 80)) << c.name;
  }
}

// The recording backend is needed here because the bar exists only while the editor waits for
// keys; by the time it returns, the caller's colours are back.
struct EditorDrawing : ::testing::Test {
  RecordingBackend keys;
  Console con{keys};
  const TextScreen& scr() const { return con.Screen(); }
};

TEST_F(EditorDrawing, BarWhileEditingCallerColoursAfter) {
  con.MoveCursor(1, 3);
  con.Write("Name: ");
  // Gives the caller a hidden cursor, so that the test can tell a restored shape from the one the
  // editor sets for itself.
  HideCursor(con);
  keys.Press(Key::End).Press(Key::Backspace).Press(Key::Enter);
  bool escaped = true;
  const std::string text = LineEditor(con, "ABC", 0, 0, 5, Yellow, Blue, escaped, FieldKind::AnyText);
  EXPECT_EQ(text, "AB");

  // frames[0] is the screen before End is read, and frames[2] the one after Backspace, while Enter
  // is awaited.
  ASSERT_EQ(keys.frames.size(), 3u);  // one per key read
  const TextScreen& first = keys.frames[0];
  EXPECT_EQ(first.RowText(2).substr(0, 14), "Name: ABC     ");
  // "Name: " fills cells 0 to 5, so the bar for a maximum of 5 covers cells 6 to 11. The extra
  // cell gives the cursor a place when the field is full.
  for (int x = 6; x < 12; ++x) EXPECT_EQ(first.At(x, 2).Attr, 0x1E) << x;  // MaxLen + 1 cells
  EXPECT_EQ(first.At(5, 2).Attr, 0x07);
  EXPECT_EQ(first.At(12, 2).Attr, 0x07);
  EXPECT_EQ(first.CursorX(), 9);
  EXPECT_EQ(first.CursorY(), 2);
  EXPECT_TRUE(first.CursorVisible());
  EXPECT_EQ(first.CursorStart(), 6);
  EXPECT_EQ(first.CursorEnd(), 7);

  const TextScreen& afterBackspace = keys.frames[2];
  EXPECT_EQ(afterBackspace.RowText(2).substr(0, 14), "Name: AB      ");
  EXPECT_EQ(afterBackspace.At(8, 2), (Cell{' ', 0x1E}));
  EXPECT_EQ(afterBackspace.CursorX(), 8);

  EXPECT_EQ(scr().RowText(2).substr(0, 14), "Name: AB      ");
  for (int x = 6; x < 12; ++x) EXPECT_EQ(scr().At(x, 2).Attr, 0x07) << x;
  // Column 9 is cell 8, right behind AB: the editor itself does not end the line.
  EXPECT_EQ(con.CursorColumn(), 9);
  EXPECT_EQ(con.CursorRow(), 3);
  EXPECT_EQ(con.TextAttribute(), 0x07);
  // The hidden shape of the caller is back, not the 6 to 7 used while editing.
  EXPECT_EQ(scr().CursorStart(), 0x1F);
  EXPECT_EQ(scr().CursorEnd(), 0);
  EXPECT_FALSE(escaped);
}

TEST_F(EditorDrawing, GivenOriginAndInsertRedrawsTheRightPart) {
  // Far from the field, to show that a given origin wins over the cursor.
  con.MoveCursor(40, 20);
  keys.Press(Key::Home).Type("X").Press(Key::Enter);
  bool escaped = false;
  LineEditor(con, "AB", 11, 4, 4, 15, 4, escaped, FieldKind::AnyText);
  // Home and X have been handled here and Enter has not. The five cells 10 to 14 carry the bar,
  // and cell 15 is outside it.
  const TextScreen& afterInsert = keys.frames[2];
  EXPECT_EQ(afterInsert.RowText(3).substr(10, 6), "XAB   ");
  EXPECT_EQ(afterInsert.At(14, 3).Attr, 0x4F);
  EXPECT_EQ(afterInsert.At(15, 3).Attr, 0x07);
  EXPECT_EQ(afterInsert.CursorX(), 11);
  // On return the cursor stands behind the whole text, 11 + 3 = 14, although it was last behind
  // the X.
  EXPECT_EQ(con.CursorColumn(), 14);
  EXPECT_EQ(con.CursorRow(), 4);
}

// The class list's prompt is 77 characters, so its field of four cells takes
// columns 78 to 80 and the first cell of the next row. After every edit the
// screen shows exactly the field's text, cell by cell, with the cursor at the
// origin plus the length of the left part.
TEST_F(EditorDrawing, FieldAtTheRightEdgeShowsItsTextAfterEveryEdit) {
  con.MoveCursor(1, 23);
  con.Write(std::string(77, '.'));
  // Each step gives a key, the whole text after it and the number of characters left of the
  // cursor. The steps run on from one another, so a changed one shifts those that follow. Some are
  // there to do nothing: Backspace in the empty field, a fourth character at the maximum of 3, and
  // Right at the end.
  const struct {
    BiosKey key;
    std::string text;
    std::size_t left;
  } steps[] = {
      {KeyForChar('1'), "1", 1},
      {KeyForChar('0'), "10", 2},
      {KeyForChar('0'), "100", 3},
      {Bs, "10", 2},
      {Bs, "1", 1},
      {Bs, "", 0},
      {Bs, "", 0},
      {KeyForChar('7'), "7", 1},
      {KeyForChar('8'), "78", 2},
      {KeyForChar('9'), "789", 3},
      {KeyForChar('6'), "789", 3},
      {Left, "789", 2},
      {Left, "789", 1},
      {Del, "79", 1},
      {Right, "79", 2},
      {Right, "79", 2},
      {Home, "79", 0},
      {KeyForChar('5'), "579", 1},
      {End, "579", 3},
      {Left, "579", 2},
      {Bs, "59", 1},
      {Home, "59", 0},
      {Del, "9", 0},
      {End, "9", 1},
  };
  for (const auto& step : steps) keys.Press(step.key);
  keys.Press(Enter);
  bool escaped = false;
  const std::string text = LineEditor(con, "", 0, 0, 3, Yellow, Blue, escaped, FieldKind::UpperText);
  EXPECT_EQ(text, "9");

  // Cell i of the field, counted on across the row's end.
  auto place = [](std::size_t i) {
    // The field starts at cell 77 of row 22: i = 2 gives (79, 22), and i = 3 gives 80, which
    // becomes (0, 23).
    return std::pair<int, int>{static_cast<int>((77 + i) % 80), static_cast<int>(22 + (77 + i) / 80)};
  };
  // Checks all four cells, not just the text, so that a character left over from a longer text is
  // caught as well.
  auto showsExactly = [&](const TextScreen& f, const std::string& shown, std::uint8_t attr, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
      const auto [x, y] = place(i);
      EXPECT_EQ(f.At(x, y), (Cell{static_cast<std::uint8_t>(i < shown.size() ? shown[i] : ' '), attr}))
          << what << " cell " << i;
    }
    EXPECT_EQ(f.At(76, 22), (Cell{'.', 0x07})) << what;  // the prompt is never written over
    EXPECT_EQ(f.At(1, 23), (Cell{' ', 0x07})) << what;   // nor anything after the field
  };
  // One frame for each step and one for the closing Enter, which makes frames[n + 1] the screen
  // after step n.
  ASSERT_EQ(keys.frames.size(), std::size(steps) + 1);
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    const TextScreen& f = keys.frames[n + 1];
    const std::string what = "after step " + std::to_string(n + 1);
    showsExactly(f, steps[n].text, 0x1E, what);
    // With three characters and the cursor at the end, this is the fourth cell, at the start of
    // the next row.
    const auto [x, y] = place(steps[n].left);
    EXPECT_EQ(f.CursorX(), x) << what;
    EXPECT_EQ(f.CursorY(), y) << what;
  }
  // The bar is gone; the cursor stands right after the text.
  showsExactly(scr(), "9", 0x07, "at the end");
  EXPECT_EQ(scr().CursorX(), 78);
  EXPECT_EQ(scr().CursorY(), 22);
}

// A field ending in the window's last column leaves the cursor there with the
// wrap pending, as writing its text would: the line end that follows takes
// one row, not two.
TEST_F(EditorDrawing, FullFieldAtTheEdgeEndsItsLineOnce) {
  con.MoveCursor(1, 5);
  con.Write(std::string(77, '.'));
  keys.Type("abc\r");
  bool escaped = false;
  EXPECT_EQ(LineEditor(con, "", 0, 0, 3, Yellow, Blue, escaped, FieldKind::AnyText), "abc");
  EXPECT_EQ(scr().RowText(4).substr(77), "abc");
  // The field's fourth cell lies here. It carried the bar during editing and must be blank in the
  // caller's colours again.
  EXPECT_EQ(scr().At(0, 5), (Cell{' ', 0x07}));
  con.WriteLine();
  con.Write("next");
  // 77 dots and abc fill row 4 exactly, so the next text belongs in row 5; a wrap followed by a
  // separate line end would put it in row 6.
  EXPECT_EQ(scr().RowText(5).substr(0, 4), "next");
}

// A field on the bottom row that reaches the edge never scrolls the window.
TEST_F(EditorDrawing, FieldOnTheBottomRowAtTheEdgeDoesNotScroll) {
  con.MoveCursor(1, 1);
  con.Write("top");
  // Three cells are left in the window's last row and the fourth has no place. Writing it would
  // scroll "top" away.
  con.MoveCursor(78, 25);
  keys.Type("xyz").Press(Bs).Type("\r");
  bool escaped = false;
  EXPECT_EQ(LineEditor(con, "", 0, 0, 3, Yellow, Blue, escaped, FieldKind::AnyText), "xy");
  EXPECT_EQ(scr().RowText(0).substr(0, 3), "top");
  EXPECT_EQ(scr().RowText(24).substr(77), "xy ");
  // The screen after x, y and z, before Backspace. With no cell behind the z, the cursor stays on
  // the last column.
  const TextScreen& full = keys.frames[3];
  EXPECT_EQ(full.RowText(24).substr(77), "xyz");
  EXPECT_EQ(full.CursorX(), 79);
  EXPECT_EQ(full.CursorY(), 24);
}

TEST_F(EditorDrawing, CallersBlinkingColoursComeBack) {
  // Adding 16 to a colour asks for blinking, which is the top bit of the attribute: 0x80 + 4 * 16
  // + 7 = 0xC7.
  con.SetTextColor(16 + 7);
  con.SetTextBackground(4);
  keys.Type("\r");
  bool escaped = false;
  LineEditor(con, "A", 0, 0, 2, Yellow, Blue, escaped, FieldKind::AnyText);
  EXPECT_EQ(con.TextAttribute(), 0xC7);
  EXPECT_EQ(scr().At(0, 0), (Cell{'A', 0xC7}));
}

TEST(FileName, AcceptanceTable) {
  // The name needs one to eight characters before the point. The point may be missing, or end the
  // name as in "REPORT.", and at most three characters follow it.
  for (const char* ok : {"SCHEDULE.TXT", "A1", "REPORT.", "12345678.9AB", "A.B", "schedule.txt", "ABCDEFGH"})
    EXPECT_TRUE(IsAcceptableFileName(ok)) << ok;
  // Exactly 8.3: the character after the eighth is looked at too.
  for (const char* bad :
       {"", "MY_LIST.TXT", "A.B.C", "C:OUT", "A B", "..", "REPORT.T_T", "A/B", "/", "ABCDEFGH/XY", "ABC./",
        "ABCDEFGHIJ/", "ABCDEFGH_XY", "ABCDEFGHI", "ABC.DEFGH", "SCHEDULEXTXT", "ABCDEFGH TXT", ".TXT", "A.TEXT"})
    EXPECT_FALSE(IsAcceptableFileName(bad)) << bad;
  // The length is given so that the zero byte reaches the check; a plain literal would be taken as
  // "A".
  EXPECT_FALSE(IsAcceptableFileName(std::string_view("A\0B", 3)));
}

struct PromptFixture : ::testing::Test {
  ScriptedBackend keys;
  Console con{keys};
  std::string Row(int row) const { return ScreenRow(con.Screen(), row); }
  // Queues Backspaces for the next prompt; it erases nothing by itself. Tests pass 12, the length
  // of "SCHEDULE.TXT".
  void Erase(int n) {
    for (int i = 0; i < n; ++i) keys.Press(Key::Backspace);
  }
};

TEST_F(PromptFixture, AcceptedNameIsUpperCasedAndStored) {
  Erase(12);
  keys.Type("report.\x1b");  // Esc is taken like Enter
  std::string name = "SCHEDULE.TXT";
  PromptFileName(con, "Enter filename: ", name);
  EXPECT_EQ(name, "REPORT.");
  EXPECT_EQ(Row(1), "Enter filename: REPORT.");
  EXPECT_EQ(con.CursorRow(), 2);
  EXPECT_EQ(con.CursorColumn(), 1);
}

// A refused name is not offered for correction: the default returns in full each time, which is
// why every round erases 12 characters again.
TEST_F(PromptFixture, RefusedNamesAskAgainWithTheCallersDefault) {
  for (const char* bad : {"A/B", "MY_LIST.TXT", "ABCDEFGH/XY"}) {
    Erase(12);
    keys.Type(bad).Type("\r");
  }
  Erase(12);
  keys.Type("\r");  // the empty name
  keys.Type("\r");  // the default, shown again
  std::string name = "SCHEDULE.TXT";
  PromptFileName(con, "Enter filename: ", name);
  EXPECT_EQ(name, "SCHEDULE.TXT");
  EXPECT_EQ(Row(1), "Enter filename: A/B");
  EXPECT_EQ(Row(2), IncorrectFileName);
  EXPECT_EQ(Row(3), "Enter filename: MY_LIST.TXT");
  EXPECT_EQ(Row(4), IncorrectFileName);
  EXPECT_EQ(Row(5), "Enter filename: ABCDEFGH/XY");
  EXPECT_EQ(Row(6), IncorrectFileName);
  EXPECT_EQ(Row(7), "Enter filename:");
  EXPECT_EQ(Row(8), IncorrectFileName);
  EXPECT_EQ(Row(9), "Enter filename: SCHEDULE.TXT");
  // Five prompts and four refusals take nine rows, and the accepted name ends its line too.
  EXPECT_EQ(con.CursorRow(), 10);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

}  // namespace

// Tab ends the field that takes it as Enter would, keeping the text and
// ending the line, and says so; Shift+Tab and the other fields go on.
TEST_F(PromptFixture, TabEndsTheFieldThatTakesIt) {
  // The key with character 0 and scan code 0x0F is Shift+Tab, which leaves the field open; the
  // plain Tab after it ends the field.
  keys.Type("b7").Press(BiosKey{0, 0x0F}).Type("\t");
  bool tabbed = false;
  EXPECT_EQ(AskFieldOrTab(con, "Room: ", "", 20, FieldKind::UpperText, tabbed), "B7");
  EXPECT_TRUE(tabbed);
  EXPECT_EQ(Row(1), "Room: B7");
  EXPECT_EQ(con.CursorRow(), 2);

  // Backspace takes the 7 off the default B7 before the 8 is typed.
  keys.Type("\b8\r");
  EXPECT_EQ(AskFieldOrTab(con, "Room: ", "B7", 20, FieldKind::UpperText, tabbed), "B8");
  // tabbed was still true from the first call, so this shows that ending with Enter resets it.
  EXPECT_FALSE(tabbed);

  keys.Type("c\tD\r");
  // AskField has no flag to report a Tab, so the key is ignored and the D still joins the text.
  EXPECT_EQ(AskField(con, "Room: ", "", 20, FieldKind::UpperText), "CD");
  EXPECT_EQ(keys.KeysLeft(), 0u);
}
