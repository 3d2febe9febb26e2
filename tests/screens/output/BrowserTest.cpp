/*
 * Drives the schedule browser with scripted keys on a simulated console and checks what stands on
 * the screen, which text mode is left behind and what a printer or file receives. Browsing
 * supplies three fixed schedules. A browse that runs out of keys throws ScriptExhausted, which
 * leaves the screen as it was at the wait, so that its rows can be examined; scripts that end the
 * browsing are checked with ExpectBackInNormalMode instead. Output for a printer or file goes to
 * FakeDestination, which can be told to fail while writing or at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/ScheduleFormats.h"
#include "screens/output/Browser.h"
#include "shell/ProcessingCenter.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

const std::string ContinuePrompt = "Press any key to continue list. [ESC] to end.";
const std::string GraphPrompt = "Press any key to see graphical schedule. [ESC] to end.";

// Two classes and three schedules: MATH 1 in each of its sections with
// CHEM 2, then MATH 1 alone.
struct Browsing : Session {
  ScheduleList list{2};
  Browsing() {
    AppendClass(st.Classes,
                Class("MATH 1", {Section(9.00, 9.50, 0x15, "1", "R1"), Section(11.00, 11.50, 0x15, "2", "R2")},
                      {.Name = "Name of MATH 1", .Credits = 3}));
    AppendClass(st.Classes,
                Class("CHEM 2", {Section(13.00, 14.15, 0x0A, "7", "R7")}, {.Name = "Name of CHEM 2", .Credits = 3}));
    for (auto picks : std::vector<std::vector<std::uint16_t>>{{0, 0}, {1, 0}, {1, NoSection}})
      list.Append(ScheduleRecord(picks));
  }
  void Browse(OutputMode mode, Destination output = Destination::Screen) {
    BrowseSchedules(con, st, list, list.size(), mode, output);
  }
  // Browses until the program waits for a key beyond the script.
  void BrowseUntilWaiting(OutputMode mode) { EXPECT_THROW(Browse(mode), ScriptExhausted); }
  // The status line is the last row of the current text mode, be it 25, 43 or 50, so the screen is
  // asked for the number.
  bool StatusShows(const std::string& text) const { return Row(con.Screen().Rows()).find(text) != std::string::npos; }
  // For use after a browse has returned. It also requires that the whole key script was read, so a
  // browse that ended too early fails here.
  void ExpectBackInNormalMode() const {
    EXPECT_EQ(con.TextMode(), VideoMode::Color80x25);
    EXPECT_EQ(con.Screen().Rows(), 25);
    EXPECT_FALSE(con.Screen().CursorVisible());
    EXPECT_EQ(keys.KeysLeft(), 0u);
  }
};

// A destination that is not the screen, recording what it was given and
// what the console showed when the first text arrived.
class FakeDestination : public OutputDestination {
 public:
  explicit FakeDestination(Console& con) : con_(con) {}
  void Write(std::string_view text) override {
    // Once failed, further text is dropped, so Text ends with the piece that crossed the limit.
    if (failed_) return;
    if (text_.empty()) {
      consoleRow1 = con_.Screen().RowText(0);
      consoleRows = con_.Screen().Rows();
    }
    text_ += text;
    // The crossing piece itself is kept whole. With failAfter at npos the size can never exceed
    // it, so by default no write fails.
    if (text_.size() > failAfter) failed_ = true;
  }
  Result<> State() const override {
    if (failed_) return Failure{"Disk full."};
    return {};
  }
  Result<> Finish() override {
    if (failed_) return State();
    if (!finishError.empty()) return Failure{finishError};
    return {};
  }
  const std::string& Text() const { return text_; }

  std::size_t failAfter = std::string::npos;
  std::string finishError;
  std::string consoleRow1;
  int consoleRows = 0;

 private:
  Console& con_;
  std::string text_;
  bool failed_ = false;
};

}  // namespace

TEST(Browser, NormalModeShowsEachScheduleOnItsOwnScreen) {
  for (int shown = 1; shown <= 3; ++shown) {
    SCOPED_TRACE(shown);
    Browsing b;
    // Each key leaves one schedule: for shown = 3 the script is "xx", and the browser waits at the
    // third.
    b.keys.Type(std::string(static_cast<std::size_t>(shown - 1), 'x'));
    b.BrowseUntilWaiting(OutputMode::Normal);
    EXPECT_EQ(b.Row(1), "SCHEDULE # " + std::to_string(shown) + " OF  3 :");
    EXPECT_EQ(b.Row(2), "      MATH 1    Name of MATH 1");
    EXPECT_EQ(b.Row(3).substr(0, 15), "              " + std::to_string(shown == 1 ? 1 : 2));
    EXPECT_TRUE(b.StatusShows(ContinuePrompt));
    EXPECT_EQ(b.Screen().At(0, 24).Attr, 0x4F);
  }
  Browsing b;
  // Three schedules need three keys, as the last page waits too before the browser returns.
  b.keys.Type("x").Press(Key::F(1)).Type("\r");  // keys without a character continue too
  b.Browse(OutputMode::Normal);
  b.ExpectBackInNormalMode();
}

TEST(Browser, EscapeAtTheStatusLineEndsTheBrowsing) {
  Browsing b;
  b.keys.Type("\x1b");
  b.Browse(OutputMode::Normal);
  b.ExpectBackInNormalMode();

  Browsing both;  // Esc before the grid skips it and ends at once
  both.keys.Type("\x1b");
  both.Browse(OutputMode::Both);
  both.ExpectBackInNormalMode();

  Browsing later;  // Esc at the continue line after the grid
  later.keys.Type("x\x1b");
  later.Browse(OutputMode::Both);
  later.ExpectBackInNormalMode();
}

TEST(Browser, BothModeShowsTheListThenTheGridWithTheHeadingAgain) {
  Browsing b;
  b.BrowseUntilWaiting(OutputMode::Both);
  EXPECT_EQ(b.Row(1), "SCHEDULE # 1 OF  3 :");
  EXPECT_EQ(b.Row(4), "      CHEM 2    Name of CHEM 2");
  EXPECT_TRUE(b.StatusShows(GraphPrompt));

  Browsing g;
  g.keys.Type("x");
  g.BrowseUntilWaiting(OutputMode::Both);
  EXPECT_EQ(g.Row(1), "SCHEDULE # 1 OF  3 :");
  EXPECT_EQ(g.Row(2).substr(8, 1), "\xDA");
  EXPECT_EQ(g.Row(3).substr(0, 8), "  TIME  ");
  // 0x15 is binary 10101, which puts MATH 1 in the first, third and fifth day columns. The times
  // start with 8 AM in Row(5), and two steps of 30 minutes lead to 9 AM in Row(7).
  EXPECT_EQ(g.Row(7), "\xB3  9 AM \xB3MATH 1   \xB3         \xB3MATH 1   \xB3         \xB3MATH 1   \xB3");
  EXPECT_EQ(g.Row(24).substr(0, 1), "\xC0");
  EXPECT_TRUE(g.StatusShows(ContinuePrompt));
  EXPECT_EQ(g.con.Screen().Rows(), 25);
}

// The browser writes the list with the preferences: a Saturday meeting is
// named under the sections while weekends are not taken into account.
TEST(Browser, ListNamesTheWeekendMeetingTheTimetableLeavesOut) {
  // Last day 4 leaves Saturday out and brings the notice; with 6 Saturday is included and the row
  // stays empty.
  for (const int lastDay : {4, 6}) {
    SCOPED_TRACE(lastDay);
    Browsing b;
    // Class counts from 1, so this is CHEM 2, and its extra meeting lands in Row(6), under its
    // section line in Row(5).
    b.st.Classes.Class(2).Sections[0].MoreMeetings = {{"LAB", 9.00, 11.50, Sat}};
    b.st.Prefs.LastDay = static_cast<std::uint8_t>(lastDay);
    b.BrowseUntilWaiting(OutputMode::Normal);
    EXPECT_EQ(b.Row(6), "                      LAB   SA  09:00 AM - 11:50 AM");
    EXPECT_EQ(b.Row(7), lastDay == 4 ? "  meets on SA: not shown in the timetable" : "");
  }
}

TEST(Browser, GraphicModeUsesTheTallTextModeAndComesBack) {
  struct Case {
    int adapter;
    VideoMode screenMode;
    OutputMode mode;
    int rows;
  };
  constexpr OutputMode Graphic = OutputMode::Graphic, Both = OutputMode::Both;
  constexpr VideoMode Rows43 = VideoMode::Color80x43, Rows50 = VideoMode::Color80x50;
  // More than 25 rows need Graphic mode and a suitable adapter: adapter 2 stays at 25 although 50
  // are set, and Both stays at 25 even on adapter 9.
  for (const Case& c : std::vector<Case>{
           {9, Rows50, Graphic, 50}, {3, Rows43, Graphic, 43}, {2, Rows50, Graphic, 25}, {9, Rows50, Both, 25}}) {
    SCOPED_TRACE(c.adapter * 1000 + static_cast<int>(c.screenMode) * 10 + static_cast<int>(c.mode));
    Browsing b;
    b.keys.SetAdapter(c.adapter);
    b.st.Display.ScreenMode = c.screenMode;
    if (c.mode == OutputMode::Both) b.keys.Type("x");
    b.BrowseUntilWaiting(c.mode);
    EXPECT_EQ(b.con.Screen().Rows(), c.rows);
    EXPECT_EQ(b.Row(1), "SCHEDULE # 1 OF  3 :");
    // 8 AM to 5 PM: a step of 15 minutes on 43 or 50 rows, 30 on 25.
    EXPECT_EQ(b.Row(5).substr(0, 9), "\xB3  8 AM \xB3");
    EXPECT_EQ(b.Row(c.rows > 25 ? 9 : 7).substr(0, 9), "\xB3  9 AM \xB3");
    EXPECT_TRUE(b.StatusShows(ContinuePrompt));

    Browsing done;
    done.keys.SetAdapter(c.adapter);
    done.st.Display.ScreenMode = c.screenMode;
    done.keys.Type(c.mode == OutputMode::Both ? "x\x1b" : "\x1b");
    done.Browse(c.mode);
    done.ExpectBackInNormalMode();
    // Going back to 25 rows must not overwrite the user's chosen mode, which the next graphic
    // display needs.
    EXPECT_EQ(done.st.Display.ScreenMode, c.screenMode);
  }
}

TEST(Browser, SecondRequestGoesStraightToTheBrowser) {
  Browsing b;
  std::uint64_t count = b.list.size();
  // The list is already filled and its count passed in, so nothing is calculated again: the first
  // wait comes at schedule 1.
  EXPECT_THROW(ShowAllSchedules(b.con, b.st, b.list, OutputMode::Normal, Destination::Screen, count), ScriptExhausted);
  EXPECT_EQ(b.Row(1), "SCHEDULE # 1 OF  3 :");
  EXPECT_EQ(b.Text().find("Calculating"), std::string::npos);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(b.list.size(), 3u);
}

TEST(Browser, PrinterAndFileGetEverythingWithoutWaits) {
  struct Case {
    Destination output;
    std::string announcement;
  };
  for (const Case& c :
       std::vector<Case>{{Destination::Printer, "Printing..."}, {Destination::File, "Creating file..."}}) {
    Browsing b;
    b.st.Display.ScreenMode = VideoMode::Color80x50;
    FakeDestination out(b.con);
    // No key is scripted, so a single wait would throw ScriptExhausted and fail the test.
    WriteSchedules(b.con, b.st, out, b.list, 3, OutputMode::Both, c.output);
    EXPECT_EQ(out.consoleRow1.substr(0, c.announcement.size() + 1), c.announcement + " ");
    EXPECT_EQ(out.consoleRows, 25);
    const std::string& t = out.Text();
    for (const char* heading : {"SCHEDULE # 1 OF  3 :\n", "SCHEDULE # 2 OF  3 :\n", "SCHEDULE # 3 OF  3 :\n"}) {
      const auto first = t.find(heading);
      ASSERT_NE(first, std::string::npos);
      const auto second = t.find(heading, first + 1);
      ASSERT_NE(second, std::string::npos);
      EXPECT_NE(t.find("Total credits: ", first), std::string::npos);
      // The grid follows the second heading, spaced for 25 rows.
      EXPECT_EQ(t.substr(second + 21, 9), "        \xDA");
    }
    EXPECT_EQ(t.find("[ESC]"), std::string::npos);
    b.ExpectBackInNormalMode();
  }
}

TEST(Browser, FailedOutputStopsAndSaysWhy) {
  Browsing b;
  FakeDestination out(b.con);
  // The heading takes 21 characters and the class line below it goes past 30, so writing fails
  // within the first schedule.
  out.failAfter = 30;
  b.keys.Type("x");  // the pause after the error line
  WriteSchedules(b.con, b.st, out, b.list, 3, OutputMode::Normal, Destination::File);
  EXPECT_EQ(out.Text().find("SCHEDULE # 2"), std::string::npos);
  EXPECT_EQ(b.Row(1), "** ERROR ** : Disk full.");
  b.ExpectBackInNormalMode();

  Browsing f;
  FakeDestination late(f.con);
  // Here all three schedules are written and only Finish fails; the reason must reach the user in
  // the same way.
  late.finishError = "Cannot replace SCHEDULE.TXT: permission denied.";
  f.keys.Type("x");
  WriteSchedules(f.con, f.st, late, f.list, 3, OutputMode::Normal, Destination::File);
  EXPECT_NE(late.Text().find("SCHEDULE # 3"), std::string::npos);
  EXPECT_EQ(f.Row(1), "** ERROR ** : Cannot replace SCHEDULE.TXT: permission denied.");
  f.ExpectBackInNormalMode();
}
