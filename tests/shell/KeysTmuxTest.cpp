// The real binary in tmux: keys typed while the too-small notice stands act
// on nothing, and the keypad, Alt and the control keys mean what they say.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

using std::chrono::milliseconds;

void Field(TmuxSession& t, const std::string& text) {
  if (!text.empty()) t.Type(text);
  t.SendKeys("Enter");
}

// The pane does not change for a while: the keys just sent did nothing.
void ExpectUnchanged(TmuxSession& t, const std::string& what) {
  const std::string before = t.Capture(true);
  EXPECT_FALSE(t.WaitUntil([&](const std::string& s) { return s != before; }, true, milliseconds(400))) << what << "\n"
                                                                                                        << t.Capture();
}

// Runs the binary, then shows its exit code and the terminal's quit character.
std::string RunAndShowQuitCharacter() {
  return TmuxSession::Quote(CLASSPLAN_BINARY) +
         "; echo EXIT=$?; stty -a | tr ';' '\\n' | grep -o 'quit = .*' | sed 's/^/AFTER:/'; exec sleep 30";
}

TEST(KeysTmux, KeysBehindTheTooSmallNoticeActOnNothing) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t(CLASSPLAN_BINARY, dir.Path());
  ToMainMenu(t);
  t.Type("1");
  ASSERT_TRUE(t.WaitFor("Enter data for new class:")) << t.Capture();
  for (const char* text : {"cs101", "Intro", "3", "", ""}) Field(t, text);
  ASSERT_TRUE(t.WaitFor("Courses in memory: 1")) << t.Capture();

  // Delete class 1, exit, open the processing center: none of it may happen.
  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitFor("needs a terminal of at least 80 x 25")) << t.Capture();
  t.Type("3");
  t.Type("1");
  t.SendKeys("Enter");
  t.Type("0");
  t.Type("*");
  t.Type("y");
  ExpectUnchanged(t, "keys behind the notice");
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor("[0]. Exit program.")) << t.Capture();
  const std::string menu = t.Capture();
  EXPECT_NE(menu.find("Courses in memory: 1"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("(Y/N)?"), std::string::npos) << menu;

  // The next key acts on the screen drawn again.
  t.Type("*");
  ASSERT_TRUE(t.WaitFor("[1]. Show all possible compatible schedules.")) << t.Capture();
  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitFor("needs a terminal of at least 80 x 25")) << t.Capture();
  t.Type("1");
  ExpectUnchanged(t, "the output behind the notice");
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor("[1]. Show all possible compatible schedules.")) << t.Capture();
  EXPECT_EQ(t.Capture().find("Enter filename"), std::string::npos) << t.Capture();
  EXPECT_EQ(t.Capture().find("compatible schedules found"), std::string::npos) << t.Capture();
}

TEST(KeysTmux, KeypadAltAndControlKeys) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t(RunAndShowQuitCharacter(), dir.Path());
  ToMainMenu(t);

  // Alt+digits are extended keys, and Ctrl+\ no longer ends the program.
  for (const char* key : {"M-1", "M-2", "M-0", "M-*", "C-\\"}) t.SendKeys(key);
  ExpectUnchanged(t, "Alt keys and Ctrl+\\ on the main menu");

  // The keypad's * opens the processing center, which has nothing to do yet.
  t.SendKeys("KP*");
  ASSERT_TRUE(t.WaitFor("No classes in memory to process.")) << t.Capture();
  t.Type("x");
  ASSERT_TRUE(t.WaitFor("[0]. Exit program.")) << t.Capture();

  // In a field, Alt+x neither ends it nor types; keypad digits, Ctrl+_ and
  // é type.
  t.Type("1");
  ASSERT_TRUE(t.WaitFor("Departament & Course #:")) << t.Capture();
  t.Type("cs");
  t.SendKeys("M-x");
  for (const char* key : {"KP1", "KP0", "KP5", "C-_"}) t.SendKeys(key);
  t.Type("é");
  t.SendKeys("KPEnter");
  ASSERT_TRUE(t.WaitFor("Name of the class     :")) << t.Capture();
  EXPECT_NE(t.Capture().find("Departament & Course #: CS105\u25BC\u00E9"), std::string::npos) << t.Capture();
  for (const char* text : {"Intro", "3", "", ""}) Field(t, text);
  ASSERT_TRUE(t.WaitFor("Courses in memory: 1")) << t.Capture();

  // At the quit question Alt+y is no answer; y is.
  t.Type("0");
  ASSERT_TRUE(t.WaitFor("Do you still want to quit (Y/N)?")) << t.Capture();
  t.SendKeys("M-y");
  ExpectUnchanged(t, "Alt+y at the quit question");
  t.Type("y");
  ASSERT_TRUE(t.WaitFor("AFTER:")) << t.Capture();
  const std::string after = t.Capture();
  EXPECT_NE(after.find("EXIT=0"), std::string::npos) << after;
  EXPECT_NE(after.find("AFTER:quit = ^\\"), std::string::npos) << after;  // the quit character is back
}

}  // namespace
