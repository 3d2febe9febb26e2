/*
 * Drives the processing center with scripted keys and checks the screen, the program state, the
 * printed jobs and the written file. A session holds the console, the key script, the program
 * state and a directory; a test fills the state with classes, types keys and then calls
 * ProcessingCenter. When the center asks for a key the script does not have, ScriptExhausted is
 * thrown, so the tests that expect it look at the screen exactly where the center was waiting. The
 * others end their script with the key that makes the center return, and several check that no key
 * is left over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/ProcessingCenter.h"
#include "support/FakePrinter.h"
#include "support/Files.h"
#include "support/Session.h"

namespace {

// A class with one section per start time, each lasting 50 minutes.
void AddClass(ProgramState& st, std::string code, std::vector<ClockTime> starts, DaySet days) {
  ClassRecord c;
  c.CourseCode = std::move(code);
  c.ClassName = "Name";
  c.Credits = 3;
  for (ClockTime start : starts) {
    SectionRecord s;
    // Taken before the push, so the sections are numbered from "1".
    s.SectionNumber = std::to_string(c.Sections.size() + 1);
    s.StartTime = start;
    s.EndTime = start + 0.50;
    s.Days = days;
    c.Sections.push_back(s);
  }
  AppendClass(st.Classes, c);
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

TEST(ProcessingCenter, RefusesWithoutClasses) {
  Session s;
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "No classes in memory to process.");
  EXPECT_EQ(s.Row(2), "Enter new classes or restore a schedule before using this option.");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);

  // With one key for the pause the center returns to its caller and does not go on to its menu.
  Session t;
  t.keys.Type("x");
  ProcessingCenter(t.con, t.st);
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
}

TEST(ProcessingCenter, MenuIgnoresForeignKeys) {
  Session s;
  AddClass(s.st, "MATH 1", {9.0}, 0x01);
  // Enter, Esc and Up must leave the menu standing too. Then 3 opens the characteristics, the
  // first 0 comes back from them and the last 0 leaves the center; a foreign key that acted would
  // upset this count.
  s.keys.Type("59a\r\x1b")
      .Press(Key::Up)
      .Type(
          "3"
          "0")
      .Type("0");
  ProcessingCenter(s.con, s.st);
  EXPECT_EQ(s.Row(1), "*** SCHEDULE PROCESSING CENTER ***");
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "[1]. Show all possible compatible schedules.");
  EXPECT_EQ(s.Row(4), "[2]. Show best possible schedule.");
  EXPECT_EQ(s.Row(5), "[3]. Define schedule characteristics.");
  EXPECT_EQ(s.Row(6), "[4]. Settings.");
  EXPECT_EQ(s.Row(7), "[0]. Back to main menu.");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(ProcessingCenter, SettingsChangeTheProcessWideRecord) {
  Session s;
  AddClass(s.st, "MATH 1", {9.0}, 0x01);
  // Each press moves a setting one step on: 1 once reaches Graphic, 2 twice goes through Printer
  // to File. The first 0 closes the settings, the second the center.
  s.keys.Type(
      "4"
      "1"
      "2"
      "2"
      "0"
      "0");
  ProcessingCenter(s.con, s.st);
  EXPECT_EQ(s.st.Display.Mode, OutputMode::Graphic);
  EXPECT_EQ(s.st.Display.Output, Destination::File);
  EXPECT_EQ(s.Row(1), "*** SCHEDULE PROCESSING CENTER ***");
}

TEST(ProcessingCenter, FirstRequestSearchesAndPausesLaterOnesBrowseAtOnce) {
  Session s;
  AddClass(s.st, "MATH 1", {8.0, 9.0, 10.0}, 0x15);
  // One class with three sections gives three schedules. The script ends at the pause after the
  // search.
  s.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "Calculating all possible schedules...");
  EXPECT_EQ(s.Row(2), "Compatible schedules found: 3");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);

  Session t;
  AddClass(t.st, "MATH 1", {8.0, 9.0, 10.0}, 0x15);
  t.keys.Type(
      "1"
      "k"
      "x"
      "x"
      "x");  // search, pause, three schedules
  t.keys.Type(
      "1"
      "\x1b");  // the same schedules again
  // No key for a pause is typed here: the first schedule must be on the screen at once.
  t.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(t.con, t.st), ScriptExhausted);
  EXPECT_EQ(t.Row(1), "SCHEDULE # 1 OF  3 :");
  EXPECT_EQ(t.Text().find("Calculating"), std::string::npos);
}

TEST(ProcessingCenter, LeavingReleasesTheSchedules) {
  Session s;
  AddClass(s.st, "MATH 1", {8.0, 9.0}, 0x15);
  s.keys.Type(
      "1"
      "k"
      "\x1b"
      "0");
  ProcessingCenter(s.con, s.st);
  // Same state, second visit: the schedules found in the first must be gone, so the search runs
  // again.
  s.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_TRUE(StartsWith(s.Row(1), "Calculating all possible schedules"));
}

TEST(ProcessingCenter, AVisitThatFindsNothingSearchesAgainNextTime) {
  Session s;
  AddClass(s.st, "MATH 1", {9.0}, 0x01);
  // The first class ends at 9.0 + 0.50, the same value at which this one starts, and that already
  // counts as a clash.
  AddClass(s.st, "CHEM 2", {9.5}, 0x01);  // 09:30 to 10:00 meets 09:00 to 09:50
  s.keys.Type(
      "1"
      "k");
  s.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "Calculating all possible schedules.");
  EXPECT_EQ(s.Row(2), "No compatible schedules found! :(");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);
  EXPECT_EQ(s.con.TextMode(), VideoMode::Color80x25);
}

TEST(ProcessingCenter, GraphicBrowsingInFiftyRowsReturnsToTheMenuIn25) {
  for (const bool finished : {false, true}) {
    Session s;
    AddClass(s.st, "MATH 1", {9.0}, 0x01);
    s.st.Display.Mode = OutputMode::Graphic;
    s.st.Display.ScreenMode = VideoMode::Color80x50;
    s.keys.SetAdapter(9);
    // Without the x the script ends while the only schedule is shown; with it browsing ends and
    // the menu is back.
    s.keys.Type(finished ? "1"
                           "k"
                           "x"
                         : "1"
                           "k");
    EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
    EXPECT_EQ(s.con.Screen().Rows(), finished ? 25 : 50);
    EXPECT_EQ(s.Row(1), finished ? "*** SCHEDULE PROCESSING CENTER ***" : "SCHEDULE # 1 OF  1 :");
    // Returning to 25 rows changes the screen only, not the user's setting.
    EXPECT_EQ(s.st.Display.ScreenMode, VideoMode::Color80x50);
  }
}

TEST(ProcessingCenter, PrintsTheSchedulesAlreadyFoundWithoutSearchingAgain) {
  Session s;
  FakePrinter printer;
  s.con.SetPrinter(&printer);
  AddClass(s.st, "MATH 1", {8.0, 9.0, 10.0}, 0x15);
  s.keys.Type(
      "1"
      "k"
      "\x1b");  // search and look at the first schedule
  s.keys.Type(
      "4"
      "2"
      "0");  // output to the printer
  // A second search would pause and take the 0 as its key, and the center would then run out of
  // script instead of returning.
  s.keys.Type(
      "1"
      "0");
  ProcessingCenter(s.con, s.st);
  // All three schedules go out as one job.
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_NE(printer.jobs[0].find("SCHEDULE # 3 OF  3 :"), std::string::npos);
  EXPECT_EQ(printer.jobs[0].find("[ESC]"), std::string::npos);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(ProcessingCenter, AFailedPrintJobIsSaidAndNothingClaimed) {
  Session s;
  FakePrinter printer;
  printer.failWith = "The printer went off line.";
  s.con.SetPrinter(&printer);
  AddClass(s.st, "MATH 1", {8.0}, 0x15);
  s.st.Display.Output = Destination::Printer;
  // The k passes the pause after the search, so the script ends at the pause under the error
  // message.
  s.keys.Type(
      "1"
      "k");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_TRUE(StartsWith(s.Row(1), "** ERROR ** : ")) << s.Row(1);
  EXPECT_NE(s.Row(1).find("The printer went off line."), std::string::npos);
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);
  EXPECT_EQ(s.con.TextMode(), VideoMode::Color80x25);
}

TEST(ProcessingCenter, BothModeIntoAFile) {
  Session s;
  AddClass(s.st, "MATH 1", {8.0, 9.0}, 0x15);
  s.st.Display.Mode = OutputMode::Both;
  s.st.Display.Output = Destination::File;
  s.keys.Type(
      "1"
      "k"
      "\r"
      "0");  // search, pause, accept SCHEDULE.TXT, leave
  ProcessingCenter(s.con, s.st);
  const std::string text = ReadAll(s.dir.Path() / "SCHEDULE.TXT");
  std::size_t headings = 0;
  for (auto at = text.find("SCHEDULE # "); at != std::string::npos; at = text.find("SCHEDULE # ", at + 1)) ++headings;
  // Two schedules, each written in both forms, make four headings.
  EXPECT_EQ(headings, 4u);
  EXPECT_NE(text.find("SCHEDULE # 2 OF  2 :"), std::string::npos);
  EXPECT_NE(text.find("Total credits: 3"), std::string::npos);
  EXPECT_NE(text.find("│  8 AM │MATH 1   │"), std::string::npos);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}
