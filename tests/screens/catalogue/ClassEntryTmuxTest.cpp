// The real binary in a real terminal: tmux runs it at 80x25 and the test
// types a class and lists it, or gives a section a second meeting and finds
// it in the schedule's list and grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

// Each field's text followed by Enter.
void Field(TmuxSession& t, const std::string& text) {
  if (!text.empty()) t.Type(text);
  t.SendKeys("Enter");
}

TEST(ClassEntryTmux, TypeAClassAndListIt) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t(CLASSPLAN_BINARY, dir.Path());
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitFor("PRESS A KEY TO CONTINUE")) << t.Capture();
  t.Type("x");
  ASSERT_TRUE(t.WaitFor("Courses in memory: 0")) << t.Capture();

  t.Type("1");
  ASSERT_TRUE(t.WaitFor("Enter data for new class:")) << t.Capture();
  for (const char* text : {"cs101", "Intro to Programming", "3", ""}) Field(t, text);
  for (const char* text : {"1", "8:00am", "8:50am", "mwf", "b7", ""}) Field(t, text);
  ASSERT_TRUE(t.WaitFor("Courses in memory: 1")) << t.Capture();

  t.Type("4");
  ASSERT_TRUE(t.WaitFor("   1       CS101    Intro to Programming")) << t.Capture();
  EXPECT_NE(t.Capture().find("-------------------   LIST OF CLASSES   --   PAGE  1 OF  1   -------------------"),
            std::string::npos);
  Field(t, "1");
  ASSERT_TRUE(t.WaitFor("            1        B7  MWF  08:00 AM - 08:50 AM")) << t.Capture();
}

// The modify screen: Tab at the section's schedule # goes on to its further
// meetings; the second one is shown under the section in the list and drawn
// on its own days in the grid.
TEST(ClassEntryTmux, SecondMeetingTypedByHandShowsInListAndGrid) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t(CLASSPLAN_BINARY, dir.Path());
  ToMainMenu(t);

  t.Type("1");
  ASSERT_TRUE(t.WaitFor("Enter data for new class:")) << t.Capture();
  for (const char* text : {"fr211", "French", "3", ""}) Field(t, text);
  for (const char* text : {"1", "11:00am", "11:50am", "mw", "a3", ""}) Field(t, text);
  ASSERT_TRUE(t.WaitFor("Courses in memory: 1")) << t.Capture();

  t.Type("2");
  ASSERT_TRUE(t.WaitFor("Enter class # to modify.")) << t.Capture();
  Field(t, "1");
  for (int i = 0; i < 4 + 4; ++i) Field(t, "");  // the class's fields, the section's first four
  ASSERT_TRUE(t.WaitFor("   Schedule #       : A3")) << t.Capture();
  t.SendKeys("Tab");
  ASSERT_TRUE(t.WaitFor("   More meetings for this section (Y/N)?")) << t.Capture();
  for (const char* text : {"y", "2:00pm", "3:20pm", "tuth", "lab"}) Field(t, text);
  ASSERT_TRUE(t.WaitFor("   Schedule #       : LAB")) << t.Capture();
  Field(t, "");  // no more meetings
  ASSERT_TRUE(t.WaitFor("   Taken with (CODE/SECTION;...):")) << t.Capture();
  Field(t, "");  // no links
  Field(t, "");  // no second section
  ASSERT_TRUE(t.WaitFor("Enter class # to modify.")) << t.Capture();
  Field(t, "");
  ASSERT_TRUE(t.WaitFor("[0]. Exit program.")) << t.Capture();

  t.Type("*");
  ASSERT_TRUE(t.WaitFor("[4]. Settings.")) << t.Capture();
  t.Type("4");
  ASSERT_TRUE(t.WaitFor("[2]. Output")) << t.Capture();
  t.Type("11");  // mode: Graphic, then Both
  ASSERT_TRUE(t.WaitFor("Normal/Graphic/[Both]")) << t.Capture();
  t.Type("0");
  ASSERT_TRUE(t.WaitFor("[1]. Show all possible compatible schedules.")) << t.Capture();
  t.Type("1");
  ASSERT_TRUE(t.WaitFor("PRESS A KEY TO CONTINUE")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("Press any key to see graphical schedule.")) << t.Capture();
  const std::string list = t.Capture();
  EXPECT_NE(list.find("SCHEDULE # 1 OF  1 :\n"
                      "       FR211    French\n"
                      "              1        A3   MW  11:00 AM - 11:50 AM\n"
                      "                      LAB TUTH  02:00 PM - 03:20 PM\n"
                      "\n"
                      "Total credits: 3\n"),
            std::string::npos)
      << list;
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("TIME")) << t.Capture();
  ASSERT_TRUE(t.WaitFor("Press any key to continue list.")) << t.Capture();
  const std::string grid = t.Capture();
  EXPECT_NE(grid.find("│ 11 AM │FR211    │         │FR211    │         │         │\n"
                      "│       │FR211    │         │FR211    │         │         │\n"
                      "│ 12 PM │         │         │         │         │         │\n"),
            std::string::npos)
      << grid;
  EXPECT_NE(grid.find("│  2 PM │         │FR211    │         │FR211    │         │\n"
                      "│       │         │FR211    │         │FR211    │         │\n"
                      "│  3 PM │         │FR211    │         │FR211    │         │\n"
                      "│       │         │         │         │         │         │\n"),
            std::string::npos)
      << grid;
}

}  // namespace
