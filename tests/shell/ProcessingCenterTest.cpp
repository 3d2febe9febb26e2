#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ProcessingCenter.h"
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
    s.SectionNumber = std::to_string(c.Sections.size() + 1);
    s.StartTime = start;
    s.EndTime = start + 0.50;
    s.Days = days;
    c.Sections.push_back(s);
  }
  AppendClass(st.Classes, c);
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

TEST(ProcessingCenter, RefusesWithoutClasses) {
  Session s;
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "No classes in memory to process.");
  EXPECT_EQ(s.Row(2), "Enter new classes or restore a schedule before using this option.");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);

  Session t;
  t.keys.Type("x");
  ProcessingCenter(t.con, t.st);
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
}

TEST(ProcessingCenter, MenuIgnoresForeignKeysAndTheBestScheduleEntry) {
  Session s;
  AddClass(s.st, "MATH 1", {9.0}, 0x01);
  s.keys.Type("59a\r\x1b").Press(Key::Up).Type("2").Type("3" "0").Type("0");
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
  s.keys.Type("4" "1" "2" "2" "0" "0");
  ProcessingCenter(s.con, s.st);
  EXPECT_EQ(s.st.Display.Mode, 1);
  EXPECT_EQ(s.st.Display.Output, 2);
  EXPECT_EQ(s.Row(1), "*** SCHEDULE PROCESSING CENTER ***");
}

TEST(ProcessingCenter, FirstRequestSearchesAndPausesLaterOnesBrowseAtOnce) {
  Session s;
  AddClass(s.st, "MATH 1", {8.0, 9.0, 10.0}, 0x15);
  s.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "Calculating all possible schedules...");
  EXPECT_EQ(s.Row(2), "Compatible schedules found: 3");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);

  Session t;
  AddClass(t.st, "MATH 1", {8.0, 9.0, 10.0}, 0x15);
  t.keys.Type("1" "k" "x" "x" "x");  // search, pause, three schedules
  t.keys.Type("1" "\x1b");          // the same schedules again
  t.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(t.con, t.st), ScriptExhausted);
  EXPECT_EQ(t.Row(1), "SCHEDULE # 1 OF  3 :");
  EXPECT_EQ(t.Text().find("Calculating"), std::string::npos);
}

TEST(ProcessingCenter, LeavingReleasesTheSchedules) {
  Session s;
  AddClass(s.st, "MATH 1", {8.0, 9.0}, 0x15);
  s.keys.Type("1" "k" "\x1b" "0");
  ProcessingCenter(s.con, s.st);
  s.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_TRUE(StartsWith(s.Row(1), "Calculating all possible schedules"));
}

TEST(ProcessingCenter, AVisitThatFindsNothingSearchesAgainNextTime) {
  Session s;
  AddClass(s.st, "MATH 1", {9.0}, 0x01);
  AddClass(s.st, "CHEM 2", {9.5}, 0x01);  // 09:30 to 10:00 meets 09:00 to 09:50
  s.keys.Type("1" "k");
  s.keys.Type("1");
  EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
  EXPECT_EQ(s.Row(1), "Calculating all possible schedules.");
  EXPECT_EQ(s.Row(2), "No compatible schedules found! :(");
  EXPECT_NE(s.Row(25).find("PRESS A KEY TO CONTINUE"), std::string::npos);
  EXPECT_EQ(s.con.TextMode(), 3);
}

TEST(ProcessingCenter, GraphicBrowsingInFiftyRowsReturnsToTheMenuIn25) {
  for (const bool finished : {false, true}) {
    Session s;
    AddClass(s.st, "MATH 1", {9.0}, 0x01);
    s.st.Display.Mode = 1;
    s.st.Display.ScreenMode = 306;
    s.keys.SetAdapter(9);
    s.keys.Type(finished ? "1" "k" "x" : "1" "k");
    EXPECT_THROW(ProcessingCenter(s.con, s.st), ScriptExhausted);
    EXPECT_EQ(s.con.Screen().Rows(), finished ? 25 : 50);
    EXPECT_EQ(s.Row(1), finished ? "*** SCHEDULE PROCESSING CENTER ***" : "SCHEDULE # 1 OF  1 :");
    EXPECT_EQ(s.st.Display.ScreenMode, 306);
  }
}
