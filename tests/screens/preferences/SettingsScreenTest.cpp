/*
 * Drives the settings screen with queued keys and checks both the stored display settings and the
 * rows left on the screen. The keys must be queued before the call and end in 0, which leaves the
 * screen. Settings stay in the session between calls, so a second call goes on from where the
 * first stopped. Where the time prompts are called directly, the script runs out on purpose, and
 * the exception leaves the prompts in place to be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/ScheduleFormats.h"
#include "screens/preferences/SettingsScreen.h"
#include "support/Session.h"

namespace {

// Erases an offered time, which is eight characters long, as in "08:00 AM".
const std::string Erase8(8, '\b');

}  // namespace

TEST(SettingsScreen, DefaultTexts) {
  Session s;
  s.keys.Type("0");
  SettingsScreen(s.con, s.st.Display);
  EXPECT_EQ(s.Row(1), "*** SETTINGS ***");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "[1]. Mode        :  [Normal]/Graphic/Both.");
  EXPECT_EQ(s.Row(4), "[2]. Output      :  [Screen]/Printer/File.");
  EXPECT_EQ(s.Row(5), "[3]. Screen mode :  BW/[80x25]/80x43/80x50");
  EXPECT_EQ(s.Row(6), "[4]. Graphic schedule. Start: 08:00 AM    End: 05:00 PM");
  EXPECT_EQ(s.Row(7), "[0]. Back to processing center.");
}

TEST(SettingsScreen, ModeAndOutputCycleBackAfterThreePresses) {
  Session s;
  for (int i = 0; i < 3; ++i) {
    s.keys.Type("1");
    s.keys.Type("2");
  }
  // No entry uses x, so it must change neither setting before 0 leaves the screen.
  s.keys.Type("x0");
  SettingsScreen(s.con, s.st.Display);
  EXPECT_EQ(s.st.Display.Mode, OutputMode::Normal);
  EXPECT_EQ(s.st.Display.Output, Destination::Screen);

  // One press per visit shows the steps in between, which the full cycle above cannot tell from no
  // change at all.
  Session t;
  t.keys.Type("120");
  SettingsScreen(t.con, t.st.Display);
  EXPECT_EQ(t.Row(3), "[1]. Mode        :  Normal/[Graphic]/Both.");
  EXPECT_EQ(t.Row(4), "[2]. Output      :  Screen/[Printer]/File.");
  t.keys.Type("120");
  SettingsScreen(t.con, t.st.Display);
  EXPECT_EQ(t.Row(3), "[1]. Mode        :  Normal/Graphic/[Both].");
  EXPECT_EQ(t.Row(4), "[2]. Output      :  Screen/Printer/[File].");
}

// Values past the last choice must go to 0. Stepping with a plain (value + 1) % 3 would not do, as
// both 3 and 255 would become 1.
TEST(SettingsScreen, CycleChoiceWrapsLargeValues) {
  for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}, {3, 0}, {255, 0}}) {
    auto mode = static_cast<OutputMode>(from);
    CycleChoice(mode);
    EXPECT_EQ(mode, static_cast<OutputMode>(to)) << from;
    auto output = static_cast<Destination>(from);
    CycleChoice(output);
    EXPECT_EQ(output, static_cast<Destination>(to)) << from;
  }
}

TEST(SettingsScreen, ScreenModeCyclesByAdapter) {
  struct Case {
    int adapter;
    std::vector<std::string> shown;
  };
  // Each list holds the rows expected after successive presses, starting from 80x25. Adapter 9
  // passes through all four modes, while adapter 2 skips 80x43 and 80x50 and alternates between BW
  // and 80x25.
  const std::vector<Case> cases = {
      {9, {" BW/80x25/[80x43]/80x50", " BW/80x25/80x43/[80x50]", " [BW]/80x25/80x43/80x50", " BW/[80x25]/80x43/80x50"}},
      {3, {" BW/80x25/[80x43]/80x50", " BW/80x25/80x43/[80x50]"}},
      {5, {" BW/80x25/[80x43]/80x50"}},
      {2, {" [BW]/80x25/80x43/80x50", " BW/[80x25]/80x43/80x50", " [BW]/80x25/80x43/80x50"}},
      {0, {" [BW]/80x25/80x43/80x50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    Session s;
    s.keys.SetAdapter(c.adapter);
    for (const std::string& text : c.shown) {
      // One step and then out, so the row can be read after each change; the next round continues
      // from the mode just reached.
      s.keys.Type("30");
      SettingsScreen(s.con, s.st.Display);
      EXPECT_EQ(s.Row(5), "[3]. Screen mode : " + text);
    }
  }
  // Codes the cycle does not know are left alone.
  Session s;
  auto code = static_cast<VideoMode>(7);
  NextScreenMode(s.con, code);
  EXPECT_EQ(code, static_cast<VideoMode>(7));
}

TEST(SettingsScreen, GraphRangeAcceptsAnyPairAndRetriesBadTimes) {
  Session s;
  // The end prompt refuses 9:77 and offers the old end again.
  s.keys.Type("4" + Erase8 + "3:00 PM\r" + Erase8 + "9:77\r" + Erase8 + "9:00 AM\r" + "0");
  SettingsScreen(s.con, s.st.Display);
  // The two times are not compared with each other: a start at 15.0 is kept with an end at 9.0.
  EXPECT_EQ(s.st.Display.GraphStart, 15.0);
  EXPECT_EQ(s.st.Display.GraphEnd, 9.0);
  EXPECT_EQ(s.Row(6), "[4]. Graphic schedule. Start: 03:00 PM    End: 09:00 AM");
  // The prompts were cleared away before the redraw.
  EXPECT_EQ(s.Row(20), "");
  // The start prompt was on row 20 and the end prompt on row 21, which puts the message about 9:77
  // on row 22.
  EXPECT_EQ(s.Row(22), "");
}

TEST(SettingsScreen, BadTimeMessageBelowThePrompt) {
  Session s;
  s.keys.Type(Erase8 + "25:00\r");
  ClockTime start = 8.0, end = 17.0;
  // The refused time brings the prompt back, and the script ends there, before anything is
  // cleared.
  EXPECT_THROW(AskGraphRange(s.con, start, end), ScriptExhausted);
  EXPECT_EQ(s.Row(20), "Starting time for the schedule graph : 25:00");
  EXPECT_EQ(s.Row(21), "Incorrect time format. Enter something of the form: HH:MM AM/PM");
  // Compares just the 39 characters of the label, leaving open what the prompt offers after it.
  EXPECT_EQ(s.Row(22).substr(0, 39), "Starting time for the schedule graph : ");
  // A refused time must not reach the caller's variable.
  EXPECT_EQ(start, 8.0);

  // The end prompt follows on the next row and offers the current end.
  Session t;
  t.keys.Type(Erase8 + "3:00 PM\r");
  EXPECT_THROW(AskGraphRange(t.con, start, end), ScriptExhausted);
  EXPECT_EQ(t.Row(20), "Starting time for the schedule graph : 3:00 PM");
  EXPECT_EQ(t.Row(21), "Ending time for the schedule graph   : 05:00 PM");
}

// A range the 25-row grid cannot hold is lowered by the grid, and the screen
// shows the lowered end from then on.
TEST(SettingsScreen, ShowsTheEndLoweredByTheTimetable) {
  Session s;
  s.st.Display.GraphStart = 4.0;
  s.st.Display.GraphEnd = 23.0;
  StringOutput out;
  // Must run before the screen is drawn, because it changes the settings it is given: the end goes
  // from 23.0 to 22.0, leaving 18 hours from 4.0. The timetable text itself is not checked here.
  WriteTimetable(out, ScheduleRecord{}, s.st.Classes, s.st.Prefs, s.st.Display, 25);
  s.keys.Type("0");
  SettingsScreen(s.con, s.st.Display);
  EXPECT_EQ(s.Row(6), "[4]. Graphic schedule. Start: 04:00 AM    End: 10:00 PM");
}
