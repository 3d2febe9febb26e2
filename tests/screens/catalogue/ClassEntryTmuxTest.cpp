// The real binary in a real terminal: tmux runs it at 80x25 and the test
// types a class and lists it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Session.h"
#include "support/TmuxSession.h"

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

}  // namespace
