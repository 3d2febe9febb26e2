// A window smaller than the screen: the program asks the terminal to take
// the size it needs, goes on when the terminal follows, and otherwise keeps
// its notice, now saying how to resize. Both kinds of terminal are played
// here by the test on the master side of a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/Version.h"
#include "support/Session.h"

namespace {

class ProgramOnPty {
 public:
  ProgramOnPty(const std::filesystem::path& dir, int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      ::execl(CLASSPLAN_BINARY, CLASSPLAN_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~ProgramOnPty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  ProgramOnPty(const ProgramOnPty&) = delete;
  ProgramOnPty& operator=(const ProgramOnPty&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  const std::string& Output() const { return out_; }

  // Reads what the program writes until `done` holds of all of it so far or
  // the program closes the terminal; false after five seconds without it.
  bool ReadUntil(const std::function<bool(const std::string&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(out_)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return done(out_);
      out_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  bool ReadUntil(const std::string& text) {
    return ReadUntil([&](const std::string& out) { return out.find(text) != std::string::npos; });
  }
  // The terminal follows a request: its size changes and the program gets
  // SIGWINCH, as the kernel sends it to the terminal's foreground group.
  void Resize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  // Ends the run as a closed window would and reads the rest of its output.
  void Stop() {
    ::kill(pid_, SIGTERM);
    ReadUntil([](const std::string&) { return false; });
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string out_;
};

const std::string kAsk25x80 = "\033[8;25;80t";
const std::string kBackTo24x80 = "\033[8;24;80t";
const std::string kTitle = std::string(ProgramName) + " " + ProgramVersion;

TEST(WindowSize, ATerminalThatFollowsTheRequestShowsTheProgramAndGetsItsSizeBack) {
  TempDir dir;
  ProgramOnPty run(dir.Path(), 24, 80);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil(kAsk25x80)) << run.Output();
  run.Resize(25, 80);
  ASSERT_TRUE(run.ReadUntil(kTitle)) << run.Output();
  EXPECT_EQ(run.Output().find("enlarge"), std::string::npos) << run.Output();
  const std::size_t before = run.Output().size();
  run.Stop();
  EXPECT_NE(run.Output().find(kBackTo24x80, before), std::string::npos) << run.Output().substr(before);
}

TEST(WindowSize, ATerminalThatIgnoresItKeepsTheNoticeWithHowToResize) {
  TempDir dir;
  ProgramOnPty run(dir.Path(), 24, 80);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil(kAsk25x80)) << run.Output();
  ASSERT_TRUE(run.ReadUntil("resize -s 25 80")) << run.Output();
  EXPECT_NE(run.Output().find("needs a terminal of at least 80 x 25"), std::string::npos);
  EXPECT_EQ(run.Output().find(kTitle), std::string::npos);
  run.Stop();
  // The window never changed: nothing to put back.
  EXPECT_EQ(run.Output().find(kBackTo24x80), std::string::npos);
}

}  // namespace
