#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Session.h"
#include "support/TmuxSession.h"

namespace {

// A class set saved to slot 3 and preferences saved to SCHED.PRF in the
// current directory are what the next run finds there.
TEST(RestartTmux, SavedSlotAndPreferencesAreFoundByTheNextRun) {
  TempDir dir;
  const std::string run = TmuxSession::Quote(CLASSPLAN_BINARY);
  // The second run waits for Enter: it would otherwise hide FIRST-DONE on
  // its own screen before a busy machine's poll sees it.
  TmuxSession tmux(run + "; echo FIRST-DONE; read next; " + run + "; exec sleep 30", dir.Path());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PRESS A KEY TO CONTINUE")) << tmux.Capture();
  tmux.SendKeys("x");
  ASSERT_TRUE(tmux.WaitFor("Courses in memory: 0")) << tmux.Capture();
  // One class with one section, typed ahead.
  for (const char* key : {"1", "MATH101", "Enter", "Calculus I", "Enter", "4", "Enter", "Enter", "01", "Enter",
                          "8:00AM", "Enter", "8:50AM", "Enter", "MWF", "Enter", "A1", "Enter", "Enter"})
    tmux.SendKeys(key);
  ASSERT_TRUE(tmux.WaitFor("Courses in memory: 1")) << tmux.Capture();
  tmux.Type("523");
  ASSERT_TRUE(tmux.WaitFor("SAVE to: 3")) << tmux.Capture();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Enter a description:")) << tmux.Capture();
  tmux.Type("Fall term");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Schedule saved.")) << tmux.Capture();
  // The wanted credits become 15 and are saved.
  tmux.SendKeys("x");
  tmux.Type("0*31");
  ASSERT_TRUE(tmux.WaitFor("Number of credits you would like to have")) << tmux.Capture();
  tmux.SendKeys("BSpace");
  tmux.SendKeys("BSpace");
  tmux.Type("15");
  // Enter through the credits, the twelve fields after them, the empty
  // break number and the weekend question.
  for (int i = 0; i < 15; ++i) tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("PRESS A KEY TO CONTINUE")) << tmux.Capture();
  tmux.SendKeys("x");
  tmux.Type("3");
  ASSERT_TRUE(tmux.WaitFor("save the schedule preferences (Y/N)?")) << tmux.Capture();
  tmux.Type("y");
  ASSERT_TRUE(tmux.WaitFor("Preferences saved.")) << tmux.Capture();
  // Saving kept the class set, so quitting asks nothing.
  tmux.SendKeys("x");
  tmux.Type("000");
  ASSERT_TRUE(tmux.WaitFor("FIRST-DONE")) << tmux.Capture();
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "SCHED2.DAT"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "SCHED.PRF"));

  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("PRESS A KEY TO CONTINUE")) << tmux.Capture();
  tmux.SendKeys("x");
  ASSERT_TRUE(tmux.WaitFor("Courses in memory: 0")) << tmux.Capture();
  tmux.Type("5");
  ASSERT_TRUE(tmux.WaitFor(" 3:  Fall term")) << tmux.Capture();
  tmux.Type("13");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Schedule restored.")) << tmux.Capture();
  tmux.SendKeys("x");
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor("Courses in memory: 1")) << tmux.Capture();
  tmux.Type("*3");
  ASSERT_TRUE(tmux.WaitFor("Optimum number of credits : 15")) << tmux.Capture();
}

}  // namespace
