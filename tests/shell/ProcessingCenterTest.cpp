#include <gtest/gtest.h>

#include <string>

#include "shell/ProcessingCenter.h"
#include "support/Session.h"

namespace {

void AddClass(ProgramState& st, std::string code, ClockTime start, ClockTime end, DaySet days) {
  ClassRecord c;
  c.CourseCode = std::move(code);
  c.ClassName = "Name";
  c.Credits = 3;
  SectionRecord s;
  s.SectionNumber = "1";
  s.StartTime = start;
  s.EndTime = end;
  s.Days = days;
  c.Sections.push_back(s);
  AppendClass(st.Classes, c);
}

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
  AddClass(s.st, "MATH 1", 9.0, 9.5, 0x01);
  s.keys.Type("59a\r\x1b").Press(Key::Up).Type("2").Type("3").Type("0");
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
  AddClass(s.st, "MATH 1", 9.0, 9.5, 0x01);
  s.keys.Type("4" "1" "2" "2" "0" "0");
  ProcessingCenter(s.con, s.st);
  EXPECT_EQ(s.st.Display.Mode, 1);
  EXPECT_EQ(s.st.Display.Output, 2);
  EXPECT_EQ(s.Row(1), "*** SCHEDULE PROCESSING CENTER ***");
}
