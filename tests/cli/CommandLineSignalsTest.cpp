#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "cli/Signals.h"
#include "storage/AtomicFile.h"
#include "storage/SlotFile.h"
#include "support/Records.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The exit code of a child process, or -signal when a signal ended it.
int ExitOf(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

// A signal in the middle of a save: its temporary file goes, the exit code
// is 128 plus the signal.
TEST(CommandLineSignals, ASignalDuringASaveRemovesItsTemporaryFile) {
  for (const int sig : kSignals) {
    SCOPED_TRACE(sig);
    TempDir dir;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      InstallCommandLineSignalHandlers();
      AtomicFileWriter save;
      if (!save.Create(dir.Path() / "term.ics") || !save.Append("BEGIN:VCALENDAR")) ::_exit(1);
      std::raise(sig);
      ::_exit(2);
    }
    EXPECT_EQ(ExitOf(pid), 128 + sig);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
  }
}

// The real program, held up writing schedules into a pipe nobody reads,
// ends on the signal with 128 plus its number.
TEST(CommandLineSignals, TheProgramEndsOnASignalWithItsExitCode) {
  TempDir dir;
  // Five classes on five days, six sections each: 7,776 schedules, far
  // more text than a pipe holds.
  ClassTable t;
  for (int k = 0; k < 5; ++k) {
    std::vector<SectionRecord> sections;
    for (int s = 0; s < 6; ++s) sections.push_back(Section(8.00 + s, 8.50 + s, static_cast<DaySet>(1 << k)));
    t.Classes.push_back(Class("C" + std::to_string(k), sections));
  }
  ASSERT_TRUE(WriteSlotFile(SlotPath(dir.Path(), 1), "many", t));
  for (const int sig : kSignals) {
    SCOPED_TRACE(sig);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(1);
      ::execl(CLASSPLAN_BINARY, CLASSPLAN_BINARY, "schedules", "--slot", "1", static_cast<char*>(nullptr));
      ::_exit(1);
    }
    ::close(out[1]);
    // The first bytes: the program runs (its handlers are in place); it
    // then fills the pipe and waits.
    char first[64];
    ASSERT_GT(::read(out[0], first, sizeof first), 0);
    ::kill(pid, sig);
    EXPECT_EQ(ExitOf(pid), 128 + sig);
    ::close(out[0]);
  }
}
