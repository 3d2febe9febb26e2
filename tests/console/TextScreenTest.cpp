/*
 * Drives a Console over a scripted backend, and TextScreen directly, to fix the output rules of a
 * windowed text screen: control characters, deferred wrap, scrolling, colours, window and mode
 * changes. The WriteRepeated tests then compare the bulk write with single writes for small counts
 * and with a computed result for huge ones. Console calls take 1-based coordinates, relative to
 * the window for the cursor, while TextScreen accessors and the WindowMin and WindowMax values are
 * 0-based screen positions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "console/Console.h"
#include "console/ScriptedBackend.h"
#include "console/TextScreen.h"
#include "support/ScreenRow.h"

namespace {

// Holds the backend and the console that writes to it. keys must stay declared before con, which
// is built from it. Row counts from 1 and drops trailing blanks, while scr().RowText counts from 0
// and keeps them.
struct ConsoleFixture : ::testing::Test {
  ScriptedBackend keys;
  Console con{keys};
  const TextScreen& scr() const { return con.Screen(); }
  std::string Row(int row) const { return ScreenRow(scr(), row); }
  void ExpectCursor(int column, int row) const {
    EXPECT_EQ(con.CursorColumn(), column);
    EXPECT_EQ(con.CursorRow(), row);
  }
};

using OutputRules = ConsoleFixture;

TEST_F(OutputRules, BellBeepsAndLeavesNoCell) {
  con.Write("a\ab\a");
  EXPECT_EQ(Row(1), "ab");
  EXPECT_EQ(keys.Beeps(), 2);
  ExpectCursor(3, 1);
}

TEST_F(OutputRules, BackspaceStopsAtTheWindowsLeftEdge) {
  con.SetWindow(11, 3, 30, 8);
  // After abc the three backspaces reach column 1, X overwrites a, and the next four stop at
  // column 1, so Y replaces X. Backspace erases nothing: b and c stay.
  con.Write("abc\b\b\bX\b\b\b\bY");
  EXPECT_EQ(scr().RowText(2).substr(10, 3), "Ybc");
  ExpectCursor(2, 1);
}

TEST_F(OutputRules, CarriageReturnAndLineFeed) {
  con.SetWindow(11, 3, 30, 8);
  con.Write("abcd\rX");
  EXPECT_EQ(scr().RowText(2).substr(10, 4), "Xbcd");
  con.Write("\nY");  // LF keeps the column
  EXPECT_EQ(scr().RowText(3).substr(10, 3), " Y ");
  con.WriteLine("Z");
  ExpectCursor(1, 3);
}

TEST_F(OutputRules, TextIsWrittenInTheCurrentAttribute) {
  con.SetTextColor(14);
  con.SetTextBackground(1);
  con.Write("A");
  EXPECT_EQ(scr().At(0, 0), (Cell{'A', 0x1E}));
  EXPECT_EQ(scr().At(1, 0).Attr, 0x07);
}

// A character in the last column leaves the cursor there with the wrap pending. The line end that
// follows takes up only one row, so the next text lands in row 2; an immediate wrap would leave
// row 2 empty.
TEST_F(OutputRules, WrapIsDeferredSoAFullRowAndALineEndTakeOneRow) {
  const std::string full(80, '=');
  con.Write(full);
  ExpectCursor(80, 1);
  EXPECT_TRUE(scr().WrapPending());
  con.WriteLine();
  con.Write("next");
  EXPECT_EQ(Row(1), full);
  EXPECT_EQ(Row(2), "next");
  EXPECT_EQ(Row(3), "");

  con.ClearWindow();
  con.Write(full + "x");  // the 81st character wraps
  EXPECT_EQ(Row(2), "x");
  ExpectCursor(2, 2);
}

TEST_F(OutputRules, FullBottomRowScrollsOnlyWithTheNextCharacter) {
  con.Write("top");
  con.MoveCursor(1, 25);
  con.Write(std::string(80, 'b'));
  EXPECT_EQ(Row(1), "top");
  con.Write("c");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(24), std::string(80, 'b'));
  EXPECT_EQ(Row(25), "c");
}

TEST_F(OutputRules, ScrollingStaysInsideTheWindow) {
  for (int r = 1; r <= 25; ++r) {
    con.MoveCursor(1, r);
    con.Write(std::string(80, '#'));
  }
  con.SetWindow(11, 3, 20, 5);
  con.SetTextBackground(1);
  con.ClearWindow();
  // The window has three rows, so the fourth line scrolls the first one out. The # cells around
  // the window must not move.
  con.Write("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(Row(2), std::string(80, '#'));
  EXPECT_EQ(Row(3), std::string(10, '#') + "two       " + std::string(60, '#'));
  EXPECT_EQ(Row(4), std::string(10, '#') + "three     " + std::string(60, '#'));
  EXPECT_EQ(Row(5), std::string(10, '#') + "four      " + std::string(60, '#'));
  EXPECT_EQ(Row(6), std::string(80, '#'));
  EXPECT_EQ(scr().At(19, 4), (Cell{' ', 0x17}));  // scrolled-in row in the current colours
  ExpectCursor(5, 3);
}

TEST_F(OutputRules, SetWindowIsIgnoredWhenInvertedOrOffScreen) {
  // The loop below tries two inverted rectangles, then four that each pass one screen edge by one
  // cell. A refused call must change neither the window nor the cursor, while a valid one moves
  // the cursor to 1,1.
  con.SetWindow(5, 5, 40, 20);
  con.MoveCursor(3, 4);
  for (auto [l, t, r, b] : {std::array{10, 5, 9, 20}, std::array{5, 10, 40, 9}, std::array{0, 1, 80, 25},
                            std::array{1, 0, 80, 25}, std::array{1, 1, 81, 25}, std::array{1, 1, 80, 26}}) {
    con.SetWindow(l, t, r, b);
    EXPECT_EQ(con.WindowMinX(), 4);
    EXPECT_EQ(con.WindowMinY(), 4);
    EXPECT_EQ(con.WindowMaxX(), 39);
    EXPECT_EQ(con.WindowMaxY(), 19);
    ExpectCursor(3, 4);
  }
  con.SetWindow(1, 25, 80, 25);  // one row, the bottom one
  EXPECT_EQ(con.WindowMinY(), 24);
  ExpectCursor(1, 1);
  EXPECT_EQ(scr().CursorY(), 24);
}

TEST_F(OutputRules, MoveCursorOutsideTheWindowIsIgnoredAsAWhole) {
  con.SetWindow(10, 5, 20, 10);  // 11 columns, 6 rows
  con.MoveCursor(4, 2);
  // In the first four pairs only one coordinate is out of range; the valid one must not be applied
  // either.
  for (auto [c, r] : {std::pair{0, 3}, std::pair{12, 3}, std::pair{5, 0}, std::pair{5, 7}, std::pair{-1, -1}}) {
    con.MoveCursor(c, r);
    ExpectCursor(4, 2);
  }
  con.MoveCursor(11, 6);
  ExpectCursor(11, 6);
  EXPECT_EQ(scr().CursorX(), 19);
  EXPECT_EQ(scr().CursorY(), 9);
}

// A backend skips presenting a screen whose version it has seen, so hiding or
// showing the cursor must count as a change even when no cell changes.
TEST(TextScreenVersion, ChangesWithTheCursorShape) {
  TextScreen scr;
  const std::uint64_t before = scr.Version();
  scr.SetCursorShape(0x1F, 0);
  EXPECT_FALSE(scr.CursorVisible());
  EXPECT_NE(scr.Version(), before);
  // Setting the same shape again must keep the version, or the backend would present an unchanged
  // screen.
  const std::uint64_t hidden = scr.Version();
  scr.SetCursorShape(0x1F, 0);
  EXPECT_EQ(scr.Version(), hidden);
}

TEST_F(OutputRules, TextColorAndBackgroundBits) {
  con.SetTextAttribute(0x00);
  con.SetTextBackground(4);
  con.SetTextColor(14);
  EXPECT_EQ(con.TextAttribute(), 0x4E);
  // 18 is colour 2 plus blink: 0x80 + the kept background 0x40 + 2 = 0xC2. Background 9 is then
  // cut to 1, giving 0x80 + 0x10 + 2 = 0x92.
  con.SetTextColor(16 + 2);  // above 15: low four bits and blink
  EXPECT_EQ(con.TextAttribute(), 0xC2);
  con.SetTextBackground(9);  // low three bits only, blink kept
  EXPECT_EQ(con.TextAttribute(), 0x92);
  con.SetTextColor(15);  // blink off again
  EXPECT_EQ(con.TextAttribute(), 0x1F);
  con.SetTextBackground(7 + 8);
  EXPECT_EQ(con.TextAttribute(), 0x7F);
}

TEST_F(OutputRules, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  con.Write(std::string(80, 'x'));
  con.SetWindow(3, 1, 5, 2);
  con.SetTextBackground(4);
  con.Write("ab");
  con.ClearWindow();
  EXPECT_EQ(Row(1), "xx   " + std::string(75, 'x'));
  EXPECT_EQ(scr().At(4, 1), (Cell{' ', 0x47}));
  EXPECT_EQ(scr().At(5, 1), (Cell{' ', 0x07}));
  ExpectCursor(1, 1);
}

TEST(TextMode, RowsFollowTheAdapter) {
  struct Case {
    int adapter, mode, rows;
  };
  for (Case c : {Case{9, 299, 50}, Case{9, 306, 50}, Case{3, 299, 43}, Case{4, 306, 43}, Case{5, 299, 43},
                 Case{0, 299, 25}, Case{1, 306, 25}, Case{9, 3, 25}, Case{9, 2, 25}, Case{3, 2, 25}}) {
    ScriptedBackend keys;
    keys.SetAdapter(c.adapter);
    Console con{keys};
    const auto mode = static_cast<VideoMode>(c.mode);  // the table gives the codes
    con.SetTextMode(mode);
    EXPECT_EQ(con.Screen().Rows(), c.rows) << "adapter " << c.adapter << " mode " << c.mode;
    // The requested mode is reported even where the adapter gives fewer rows: mode 306 on adapter
    // 0 stays 306 with 25 rows.
    EXPECT_EQ(con.TextMode(), mode);
    EXPECT_EQ(con.WindowMaxY(), c.rows - 1);
    EXPECT_EQ(con.WindowMaxX(), 79);
  }
}

TEST_F(OutputRules, TextModeResetsWindowAttributeAndScreen) {
  keys.SetAdapter(9);
  con.SetTextMode(VideoMode::Color80x43);
  con.SetWindow(1, 30, 80, 50);  // only possible with 50 rows
  EXPECT_EQ(con.WindowMinY(), 29);
  con.SetTextColor(30);
  con.SetTextBackground(1);
  con.Write("text");
  con.SetTextMode(VideoMode::Color80x25);
  EXPECT_EQ(con.TextAttribute(), TextScreen::StartupAttribute);
  EXPECT_EQ(con.WindowMinX(), 0);
  EXPECT_EQ(con.WindowMinY(), 0);
  EXPECT_EQ(con.WindowMaxX(), 79);
  EXPECT_EQ(con.WindowMaxY(), 24);
  EXPECT_EQ(scr().Text(), std::string(24, '\n'));
  EXPECT_EQ(scr().At(0, 0), (Cell{' ', 0x07}));
  ExpectCursor(1, 1);
  con.SetWindow(1, 30, 80, 50);  // off screen again
  EXPECT_EQ(con.WindowMaxY(), 24);
}

TEST(ScriptedKeys, ReadingPastTheScriptFailsAtOnce) {
  ScriptedBackend keys;
  Console con{keys};
  keys.Type("a");
  EXPECT_EQ(con.ReadBiosKey(), KeyForChar('a'));
  EXPECT_FALSE(con.KeyAvailable());
  // An empty script throws instead of waiting, so a test that asks for too many keys fails and
  // does not hang.
  EXPECT_THROW(con.ReadBiosKey(), ScriptExhausted);
}

// WriteRepeated must leave exactly what n single writes leave.

struct Start {
  int left, top, right, bottom;  // window, 1-based screen coordinates
  int column, row;               // cursor, window-relative
  // When set, Prepared ignores column and fills the last cell of the row instead.
  bool pending;                  // cursor in the last column with the wrap pending
};

// Fills row r with the letter 'A' + r, from B to Z, so that a wrong scroll or a write outside the
// window shows up. Even row 25 does not scroll when filled, as its wrap stays pending. The screen
// is returned by value, since the console and its backend end with the function.
TextScreen Prepared(const Start& s) {
  ScriptedBackend keys;
  Console con{keys};
  for (int r = 1; r <= 25; ++r) {
    con.MoveCursor(1, r);
    con.Write(std::string(80, static_cast<char>('A' + r)));
  }
  con.SetWindow(s.left, s.top, s.right, s.bottom);
  con.SetTextColor(14);
  con.SetTextBackground(1);
  if (s.pending) {
    con.MoveCursor(s.right - s.left + 1, s.row);
    con.Write("p");
  } else {
    con.MoveCursor(s.column, s.row);
  }
  return con.Screen();
}

void ExpectSameState(const TextScreen& a, const TextScreen& b, const std::string& what) {
  for (int y = 0; y < a.Rows(); ++y)
    for (int x = 0; x < TextScreen::Columns; ++x)
      if (!(a.At(x, y) == b.At(x, y))) {
        ADD_FAILURE() << what << ": cell " << x << "," << y << " differs";
        return;
      }
  EXPECT_EQ(a.CursorX(), b.CursorX()) << what;
  EXPECT_EQ(a.CursorY(), b.CursorY()) << what;
  EXPECT_EQ(a.WrapPending(), b.WrapPending()) << what;
  EXPECT_EQ(a.Attribute(), b.Attribute()) << what;
}

// Windows of the full screen, 20 by 6 cells, one cell, one column and two rows. The last start is
// in column 80 with no wrap pending, so it still has a cell to fill before it wraps.
const Start kStarts[] = {
    {1, 1, 80, 25, 1, 1, false},   {1, 1, 80, 25, 37, 13, false}, {1, 1, 80, 25, 1, 25, true},
    {11, 4, 30, 9, 1, 1, false},   {11, 4, 30, 9, 7, 6, false},   {11, 4, 30, 9, 1, 3, true},
    {40, 25, 40, 25, 1, 1, false}, {5, 10, 5, 20, 1, 4, false},   {1, 20, 80, 21, 80, 2, false},
};

TEST(WriteRepeated, MatchesSingleWritesForEveryCountUpToSeveralWindows) {
  for (const Start& s : kStarts) {
    const auto w = static_cast<std::uint64_t>(s.right - s.left + 1);
    const auto h = static_cast<std::uint64_t>(s.bottom - s.top + 1);
    // Three full windows plus three rows and two cells, so the count runs through many scrolls;
    // for a window of 20 by 6 that is 360 + 60 + 2 = 422.
    const std::uint64_t maxN = 3 * w * h + 3 * w + 2;
    for (char c : {'.', '\xDB'}) {
      TextScreen single = Prepared(s);
      for (std::uint64_t n = 0; n <= maxN; ++n) {
        TextScreen repeated = Prepared(s);
        repeated.WriteRepeated(static_cast<std::uint8_t>(c), n);
        ExpectSameState(repeated, single,
                        "window " + std::to_string(s.left) + "," + std::to_string(s.top) + " n=" + std::to_string(n));
        if (::testing::Test::HasFailure()) return;
        // Written after the comparison, so at count n this screen has had n single writes, and n =
        // 0 checks that nothing changes.
        single.Write(std::string_view(&c, 1));
      }
    }
  }
}

TEST(WriteRepeated, ControlCharactersMatchSingleWrites) {
  for (const Start& s : kStarts) {
    for (char c : {'\a', '\b', '\r', '\n'}) {
      TextScreen single = Prepared(s);
      for (std::uint64_t n = 0; n <= 60; ++n) {
        TextScreen repeated = Prepared(s);
        repeated.WriteRepeated(static_cast<std::uint8_t>(c), n);
        ExpectSameState(repeated, single, "control " + std::to_string(int(c)) + " n=" + std::to_string(n));
        if (::testing::Test::HasFailure()) return;
        single.Write(std::string_view(&c, 1));
      }
    }
  }
}

// For a huge count the window ends up full of the character except the
// bottom row after the cursor, which the last scroll left blank; the cursor
// is on the bottom row where the count puts it; the rest of the screen is
// untouched.
TEST(WriteRepeated, HugeCountsFinishAtOnce) {
  for (const Start& s : kStarts) {
    const TextScreen before = Prepared(s);
    const auto w = static_cast<std::uint64_t>(before.WindowWidth());
    const std::uint64_t x0 = static_cast<std::uint64_t>(before.CursorX() - before.WindowMinX());
    // With the wrap pending the last column is already filled, so the position counts one more: x0
    // = 19 in a window 20 wide gives 20.
    const std::uint64_t pos0 = x0 + (before.WrapPending() ? 1 : 0);
    for (std::uint64_t n : {std::uint64_t{10'000'000'000}, std::uint64_t{10'000'000'001} * 7,
                            std::numeric_limits<std::uint64_t>::max()}) {
      TextScreen after = before;
      after.WriteRepeated('.', n);
      // n is reduced first, since pos0 + n could overflow at the largest n. With w = 20, pos0 = 6
      // and n = 70,000,000,007, n % w is 7 and end is 13: 13 dots on the bottom row and the cursor
      // at offset 13.
      const std::uint64_t end = (pos0 + n % w) % w;  // column after the last '.', 0 meaning a full row
      EXPECT_EQ(after.CursorY(), after.WindowMaxY());
      EXPECT_EQ(after.WrapPending(), end == 0);
      EXPECT_EQ(static_cast<std::uint64_t>(after.CursorX() - after.WindowMinX()), end == 0 ? w - 1 : end);
      for (int y = 0; y < after.Rows(); ++y)
        for (int x = 0; x < TextScreen::Columns; ++x) {
          const bool inside =
              x >= after.WindowMinX() && x <= after.WindowMaxX() && y >= after.WindowMinY() && y <= after.WindowMaxY();
          const bool blank = y == after.WindowMaxY() && x >= after.CursorX() && !after.WrapPending();
          const Cell expected = !inside ? before.At(x, y) : blank ? Cell{' ', 0x1E} : Cell{'.', 0x1E};
          ASSERT_EQ(after.At(x, y), expected) << x << "," << y << " n=" << n;
        }
    }
  }
}

TEST_F(OutputRules, RepeatedBellsBeepAndLeaveNoCell) {
  con.Write("ab");
  con.WriteRepeated('\a', 1'000'000'000'000);
  EXPECT_EQ(Row(1), "ab");
  ExpectCursor(3, 1);
  // A trillion beeps cannot be played one by one, so the test asks for at least one and leaves the
  // number open.
  EXPECT_GE(keys.Beeps(), 1);
  // Line feeds keep the column: ab scrolls off and the cursor stays in column 3, on the bottom
  // row.
  con.WriteRepeated('\n', 1'000'000'000'000);
  EXPECT_EQ(scr().Text(), std::string(24, '\n'));
  ExpectCursor(3, 25);
}

}  // namespace
