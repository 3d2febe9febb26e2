#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "shell/Program.h"
#include "support/Session.h"
#include "support/TmuxSession.h"

namespace {

// The pane's line that contains `text`, empty when none does.
std::string LineWith(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) return line;
  return {};
}

// Runs the binary in the pane, then reports its exit code and the terminal
// modes it left behind, and keeps the pane open for capturing.
std::string RunAndReport(const std::string& term) {
  return "TERM=" + term + " " + TmuxSession::Quote(CLASSPLAN_BINARY) +
         "; echo EXIT=$?; m=$(stty -a | tr ' ' '\\n' | grep -xE -- '-?(icanon|echo|isig)' | tr '\\n' ' ');"
         " printf 'MODES:%s' \"$m\";"
         " echo; exec sleep 30";
}

bool MenuShown(const std::string& screen) {
  return screen.find("Courses in memory: 0") != std::string::npos &&
         screen.find("[0]. Exit program.") != std::string::npos;
}

class TerminalRun : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalRun, TitleMenuIgnoredKeysAndCleanExit) {
  TempDir dir;
  TmuxSession tmux(RunAndReport(GetParam()), dir.Path());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor(std::string(ProgramName) + " " + ProgramVersion)) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("PRESS A KEY TO CONTINUE")) << tmux.Capture();
  tmux.SendKeys("x");
  ASSERT_TRUE(tmux.WaitUntil(MenuShown)) << tmux.Capture();
  const std::string menu = tmux.Capture(true);

  for (const char* key : {"6", "9", "a", "Q", "Left", "Up", "Enter", "Escape", "F1"}) tmux.SendKeys(key);
  // None of these may change the menu: watch it for a moment.
  EXPECT_FALSE(tmux.WaitUntil([&](const std::string& s) { return s != menu; }, true, std::chrono::milliseconds(400)))
      << tmux.Capture();

  tmux.SendKeys("0");
  ASSERT_TRUE(tmux.WaitFor("MODES:")) << tmux.Capture();
  const std::string plain = tmux.Capture();
  EXPECT_NE(plain.find("EXIT=0"), std::string::npos) << plain;
  // Line editing and echo are back: the terminal was restored.
  EXPECT_NE(LineWith(plain, "MODES:").find("MODES:isig icanon echo"), std::string::npos) << plain;

  // The farewell line stays visible in yellow on blue, and the shell's own
  // colours follow it.
  const std::string coloured = tmux.Capture(true);
  const std::string farewell = LineWith(coloured, "Thank you for using");
  EXPECT_NE(farewell.find("\033[44m"), std::string::npos) << farewell;
  EXPECT_NE(farewell.find("\033[93m"), std::string::npos) << farewell;
  EXPECT_EQ(LineWith(coloured, "EXIT=0").find("44m"), std::string::npos) << coloured;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRun, ::testing::Values("tmux-256color", "xterm-256color"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Ctrl-C and a termination request end the program with 128 + the signal
// and leave the terminal as it was, while it waits for a key.
struct InterruptCase {
  const char* name;
  const char* how;  // tmux key, or "kill -SIG"
  int exitCode;
};

class TerminalInterrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(TerminalInterrupt, EndsWithSignalCodeAndRestoresTerminal) {
  const InterruptCase& c = GetParam();
  TempDir dir;
  TmuxSession tmux(RunAndReport("tmux-256color"), dir.Path());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PRESS A KEY TO CONTINUE")) << tmux.Capture();
  const std::string how = c.how;
  if (how.rfind("kill", 0) == 0)
    ASSERT_EQ(std::system((how + " $(pgrep -P " + tmux.PanePid() + " -x classplan)").c_str()), 0);
  else
    tmux.SendKeys(how);
  ASSERT_TRUE(tmux.WaitFor("MODES:")) << tmux.Capture();
  const std::string plain = tmux.Capture();
  EXPECT_NE(plain.find("EXIT=" + std::to_string(c.exitCode)), std::string::npos) << plain;
  EXPECT_NE(LineWith(plain, "MODES:").find("MODES:isig icanon echo"), std::string::npos) << plain;
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalInterrupt,
                         ::testing::Values(InterruptCase{"CtrlC", "C-c", 130},
                                           InterruptCase{"Sigterm", "kill -TERM", 143},
                                           InterruptCase{"Sighup", "kill -HUP", 129}),
                         [](const ::testing::TestParamInfo<InterruptCase>& param) {
                           return std::string(param.param.name);
                         });

struct CommandLineCase {
  std::string args;
  int exitCode;
  std::string output;  // expected in stdout and stderr together
};

TEST(CommandLine, HelpVersionAndRefusedArguments) {
  const std::vector<CommandLineCase> cases = {
      {"--help", 0, "Usage: classplan"},
      {"--version", 0, std::string(ProgramName) + " " + ProgramVersion + "\n"},
      {"--bogus", 2, "classplan: unknown argument '--bogus'"},
      {"--help extra", 2, "unknown argument"},
      {"", 1, "classplan: needs a terminal"},  // no terminal on standard input
  };
  for (const CommandLineCase& c : cases) {
    const std::string command = TmuxSession::Quote(CLASSPLAN_BINARY) + " " + c.args + " </dev/null 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 1024> buf{};
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.args << ": " << out;
  }
}

}  // namespace
