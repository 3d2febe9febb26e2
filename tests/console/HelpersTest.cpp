/*
 * Runs the small console helpers (centred text, padded numbers, upper case, the yes/no question,
 * the status line, the printer check) against scripted keys and a screen held in memory. A test
 * queues its keys first, calls the helper, then reads back the screen, the cursor and the keys
 * left over. Cursor and window calls count from 1, while RowText, At and the WindowMin and
 * WindowMax values count from 0, so one place appears here under two numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "RecordingBackend.h"
#include "console/Console.h"
#include "console/Helpers.h"
#include "support/ScreenRow.h"

namespace {

// con is built on keys, so keys must stay declared before it: members are constructed in that
// order and destroyed in reverse.
struct HelpersFixture : ::testing::Test {
  RecordingBackend keys;
  Console con{keys};
  const TextScreen& scr() const { return con.Screen(); }
  std::string Row(int row) const { return ScreenRow(scr(), row); }
};

// Column (window-relative) of the blank written before the text, or 0 when
// nothing was framed on the row.
int FramedStart(const TextScreen& scr, int screenRow, std::size_t n) {
  const std::string row = scr.RowText(screenRow - 1);
  // The blanks are part of the pattern, so text without one on both sides is not found. The whole
  // screen row is searched, which makes the result a 1-based screen column even when a smaller
  // window is set.
  const auto pos = row.find(" " + std::string(n, 'T') + " ");
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

using Centring = HelpersFixture;

TEST_F(Centring, CenterTextColumnByDifference) {
  // d = Right - Left - n; the blank before the text lands at Left + trunc(d / 2 - 1).
  struct Case {
    int d, offset;
  };
  const int left = 21, right = 60;
  // Truncation goes towards zero, not down: d = 1 gives trunc(-0.5) = 0, and d = -1 gives
  // trunc(-1.5) = -1, the same as d = 0.
  for (Case c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{0, -1}, Case{-1, -1}, Case{10, 4},
                 Case{11, 4}}) {
    con.ClearWindow();
    // With the row full of x, the two blanks around the text can only be found if CenterText
    // writes them itself.
    con.Write(std::string(80, 'x'));
    const auto n = static_cast<std::size_t>(right - left - c.d);
    CenterText(con, std::string(n, 'T'), 1, left, right);
    EXPECT_EQ(FramedStart(scr(), 1, n), left + c.offset) << "d=" << c.d;
    EXPECT_EQ(con.CursorColumn(), left + c.offset + static_cast<int>(n) + 2) << "d=" << c.d;
  }
}

TEST_F(Centring, TheExampleOfTwentyThreeCharacters) {
  CenterText(con, std::string(23, 'T'), 5, 1, 80);
  // d = 80 - 1 - 23 = 56, so the first blank lands at 1 + (28 - 1) = 28, and 25 characters later
  // the cursor is at 53.
  EXPECT_EQ(FramedStart(scr(), 5, 23), 28);
  EXPECT_EQ(con.CursorColumn(), 53);
  EXPECT_EQ(scr().At(27, 4).Attr, 0x07);
  con.ClearWindow();
  CenterTextInWindow(con, std::string(23, 'T'), 5);  // one column further left
  // The corners are 0 and 79 here, not 1 and 80: 0 + (56 / 2 - 1) = 27.
  EXPECT_EQ(FramedStart(scr(), 5, 23), 27);
}

TEST_F(Centring, ColumnOutsideTheWindowLeavesTheCursorWhereItStands) {
  struct Case {
    int left, right;
    std::size_t n;
  };
  // Column 0, column -1, and columns beyond the 40-column window.
  for (Case c : {Case{1, 80, 79}, Case{1, 80, 80}, Case{41, 80, 2}, Case{50, 90, 4}}) {
    con.SetWindow(1, 1, 40, 25);
    con.MoveCursor(5, 7);
    CenterText(con, std::string(c.n, 'T'), 2, c.left, c.right);
    EXPECT_EQ(Row(2), "") << c.left << "," << c.right << "," << c.n;
    // The text is still written, from the cursor at column 5 of row 7, with its leading blank.
    EXPECT_EQ(scr().RowText(6).substr(4, 3), " TT");
  }
}

// trunc((79 - n) / 2 - 1) is 1 for n = 75 but 0 for 76 to 78. Column 0 is outside the window, so
// the text starts at the cursor, column 3 of row 9.
TEST_F(Centring, InWindowMovesNotForTextsOf76OrMore) {
  con.MoveCursor(3, 9);
  CenterTextInWindow(con, std::string(75, 'T'), 2);
  EXPECT_EQ(FramedStart(scr(), 2, 75), 1);
  for (std::size_t n : {76u, 77u, 78u}) {
    con.ClearWindow();
    con.MoveCursor(3, 9);
    CenterTextInWindow(con, std::string(n, 'T'), 2);
    EXPECT_EQ(Row(2), "") << n;
    EXPECT_EQ(scr().RowText(8).substr(2, 2), " T") << n;
  }
}

TEST_F(Centring, InWindowUsesScreenCornersWithWindowRelativeColumns) {
  con.SetWindow(11, 1, 70, 25);  // corners 10 and 69
  CenterTextInWindow(con, std::string(10, 'T'), 3);
  // 10 + trunc((69 - 10 - 10) / 2 - 1) = 33, window column 33 = screen column 43.
  EXPECT_EQ(FramedStart(scr(), 3, 10), 43);
}

TEST(FormatInt, PadsOnTheLeftAndNeverCuts) {
  struct Case {
    long long value;
    int width;
    const char* text;
  };
  for (Case c : {Case{7, 2, " 7"}, Case{123, 2, "123"}, Case{0, 2, " 0"}, Case{-5, 3, " -5"}, Case{-5, 1, "-5"},
                 Case{-32768, 2, "-32768"}, Case{32767, 6, " 32767"}, Case{42, 0, "42"}}) {
    EXPECT_EQ(FormatInt(c.value, c.width), c.text) << c.value << "," << c.width;
  }
}

TEST(UpperCase, OnlyTheTwentySixLettersChange) {
  EXPECT_EQ(UpperCase("abc xyz"), "ABC XYZ");
  // The characters just before and after the two letter ranges must stay as they are.
  EXPECT_EQ(UpperCase("`a{z@Z[09"), "`A{Z@Z[09");
  EXPECT_EQ(UpperCase("\x82\xA0\x84\x81"), "\x82\xA0\x84\x81");
  // The explicit length keeps the zero byte and the b after it; a plain literal would end at the
  // a.
  EXPECT_EQ(UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_EQ(UpperCase(""), "");
}

using YesNo = HelpersFixture;

TEST_F(YesNo, AcceptsEitherCaseEchoesUpperAndIgnoresEverythingElse) {
  struct Case {
    const char* keys;
    bool answer;
    const char* echo;
  };
  for (Case c : {Case{"y", true, "Y"}, Case{"n", false, "N"}, Case{"Y", true, "Y"},
                 Case{"\r\x1b"
                      "x1 N",
                      false, "N"},
                 Case{"\r\ry", true, "Y"}}) {
    con.ClearWindow();
    con.Write("Quit (Y/N)? ");
    keys.Type(c.keys);
    EXPECT_EQ(AskYesNo(con), c.answer) << c.keys;
    // The refused keys leave no trace: only the accepted letter follows the question.
    EXPECT_EQ(Row(1), std::string("Quit (Y/N)? ") + c.echo) << c.keys;
    EXPECT_EQ(con.CursorColumn(), 1);
    EXPECT_EQ(con.CursorRow(), 2);
    EXPECT_EQ(keys.KeysLeft(), 0u);
  }
}

TEST_F(YesNo, KeysTypedBeforeTheQuestionDoNotAnswerIt) {
  // TypeAhead stands for keys already waiting when the question appears. Were they not dropped,
  // the y would answer true.
  keys.TypeAhead("y").Type("n");
  EXPECT_FALSE(AskYesNo(con));
  EXPECT_EQ(Row(1), "N");
}

TEST_F(YesNo, ExtendedKeysAreIgnored) {
  keys.Press(Key::Left).Press(Key::F(1)).Press(BiosKey{0, 0x15}).Type("y");  // scan of the Y key, no character
  EXPECT_TRUE(AskYesNo(con));
}

using StatusLine = HelpersFixture;

TEST_F(StatusLine, PressAnyKeyShowsWhiteOnRedAndWaitsForAFreshKey) {
  con.SetTextColor(14);
  con.SetTextBackground(1);
  con.MoveCursor(10, 10);
  keys.TypeAhead("a").Type("b").Type("c");
  PressAnyKey(con);

  ASSERT_FALSE(keys.frames.empty());
  const TextScreen& waiting = keys.frames.back();
  EXPECT_EQ(waiting.RowText(24), std::string(27, ' ') + " PRESS A KEY TO CONTINUE " + std::string(28, ' '));
  for (int x = 0; x < 80; ++x) ASSERT_EQ(waiting.At(x, 24).Attr, 0x4F) << x;
  EXPECT_EQ(keys.KeysLeft(), 1u);  // "a" was typed before, "b" ended the pause, "c" is still to come

  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(scr().At(0, 24), (Cell{' ', 0x1E}));  // cleared in the caller's colours
  EXPECT_EQ(con.TextAttribute(), 0x1E);
  // The cursor goes to the window's top left corner, not back to 10,10 where the caller had it.
  EXPECT_EQ(con.CursorColumn(), 1);
  EXPECT_EQ(con.CursorRow(), 1);
  EXPECT_EQ(con.WindowMaxY(), 24);
}

TEST_F(StatusLine, UsesTheBottomRowOfTheCurrentWindow) {
  con.SetWindow(11, 5, 50, 15);
  con.SetTextBackground(2);
  ShowStatusLine(con, std::string(23, 'T'));
  // Centred on the 40-column row: window column 8, screen column 18.
  EXPECT_EQ(FramedStart(scr(), 15, 23), 18);
  // The window covers screen cells 10 to 49, so cells 9 and 50 show that the red bar stops at its
  // edges.
  EXPECT_EQ(scr().At(9, 14).Attr, 0x07);
  EXPECT_EQ(scr().At(10, 14).Attr, 0x4F);
  EXPECT_EQ(scr().At(49, 14).Attr, 0x4F);
  EXPECT_EQ(scr().At(50, 14).Attr, 0x07);
  EXPECT_EQ(con.TextAttribute(), 0x27);
  EXPECT_EQ(con.WindowMinY(), 4);
  EXPECT_EQ(con.WindowMaxY(), 14);

  ClearStatusLine(con);
  EXPECT_EQ(scr().RowText(14).substr(10, 40), std::string(40, ' '));
  EXPECT_EQ(scr().At(10, 14).Attr, 0x27);
  EXPECT_EQ(scr().At(50, 14).Attr, 0x07);
  EXPECT_EQ(scr().CursorX(), 10);
  EXPECT_EQ(scr().CursorY(), 4);
}

TEST(PrinterReady, OnlyTheErrorBitCounts) {
  struct FixedPrinter : Printer {
    std::uint8_t status = 0;
    std::uint8_t Status() override { return status; }
    Result<> Print(std::string_view) override { return {}; }
  } printer;
  ScriptedBackend keys;
  Console con{keys, &printer};
  for (auto [status, ready] : {std::pair{0x90, true}, std::pair{0x30, true}, std::pair{0x00, true},
                               std::pair{0x08, false}, std::pair{0x18, false}, std::pair{0xFF, false}}) {
    // con holds a pointer to this printer, so the new status is seen by the next call.
    printer.status = static_cast<std::uint8_t>(status);
    EXPECT_EQ(PrinterReady(con), ready) << status;
  }
  // A console with no printer at all counts as not ready.
  Console without{keys};
  EXPECT_FALSE(PrinterReady(without));
}

}  // namespace
