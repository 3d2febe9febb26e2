// The real binary in a real terminal: tmux runs it at 80x25 and the test
// types a class and lists it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/Session.h"

namespace {

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class TmuxSession {
 public:
  // The server's socket lives in the test's own directory, so it is unique
  // and goes away with the directory.
  explicit TmuxSession(const std::filesystem::path& dir) : socket_((dir / "tmux.sock").string()) {
    Run(Tmux() + " new-session -d -x 80 -y 25 -c '" + dir.string() + "' '" CLASSPLAN_BINARY "'");
  }
  ~TmuxSession() { Run(Tmux() + " kill-server 2>/dev/null"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Each field's text followed by Enter.
  void Field(const std::string& text) {
    if (!text.empty()) Run(Tmux() + " send-keys -l '" + text + "'");
    Run(Tmux() + " send-keys Enter");
  }
  void Key(const std::string& key) { Run(Tmux() + " send-keys -l '" + key + "'"); }
  std::string Screen() { return Run(Tmux() + " capture-pane -p"); }

  // Waits up to two seconds for the text to appear on the screen.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string Tmux() const { return "tmux -S '" + socket_ + "'"; }
  std::string socket_;
};

TEST(ClassEntryTmux, TypeAClassAndListIt) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t(dir.Path());
  ASSERT_TRUE(t.WaitFor("PRESS A KEY TO CONTINUE")) << t.Screen();
  t.Key("x");
  ASSERT_TRUE(t.WaitFor("Courses in memory: 0")) << t.Screen();

  t.Key("1");
  ASSERT_TRUE(t.WaitFor("Enter data for new class:")) << t.Screen();
  for (const char* text : {"cs101", "Intro to Programming", "3", ""}) t.Field(text);
  for (const char* text : {"1", "8:00am", "8:50am", "mwf", "b7", ""}) t.Field(text);
  ASSERT_TRUE(t.WaitFor("Courses in memory: 1")) << t.Screen();

  t.Key("4");
  ASSERT_TRUE(t.WaitFor("   1       CS101    Intro to Programming")) << t.Screen();
  EXPECT_NE(t.Screen().find("-------------------   LIST OF CLASSES   --   PAGE  1 OF  1   -------------------"),
            std::string::npos);
  t.Field("1");
  ASSERT_TRUE(t.WaitFor("            1        B7  MWF  08:00 AM - 08:50 AM")) << t.Screen();
}

}  // namespace
