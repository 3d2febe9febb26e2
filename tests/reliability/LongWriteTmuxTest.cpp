// The real binary under tmux while it writes a large SCHEDULE.TXT: Ctrl-C,
// SIGTERM or SIGHUP in the middle ends it at once (not after the whole
// file), two in a row end it on the spot, and neither way leaves the
// temporary file or a part of SCHEDULE.TXT behind; the terminal is put back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "storage/AtomicFile.h"
#include "storage/SlotFile.h"
#include "support/Files.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

namespace fs = std::filesystem;

std::string RunAndReport() {
  return TmuxSession::Quote(CLASSPLAN_BINARY) +
         "; echo EXIT=$?; m=$(stty -a | tr ' ' '\\n' | grep -xE -- '-?(icanon|echo|isig)' | tr '\\n' ' ');"
         " printf 'MODES:%s' \"$m\"; echo; exec sleep 30";
}

// Five compulsory classes at five different hours, twelve sections each:
// 248,832 schedules, some tens of megabytes as lists and timetables.
ClassTable ManySchedules() {
  ClassTable table;
  for (int c = 0; c < 5; ++c) {
    ClassRecord record{"C" + std::to_string(c + 1), "Class " + std::to_string(c + 1), 3, 0, 1, {}};
    for (int s = 0; s < 12; ++s)
      record.Sections.push_back(
          SectionRecord{"Room " + std::to_string(s), std::to_string(s + 1), 8.0 + 2 * c, 9.0 + 2 * c, 0x15});
    table.Classes.push_back(record);
  }
  return table;
}

bool HasTemporaryFile(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (IsTemporaryFileOf(e.path().filename().string(), "SCHEDULE.TXT")) return true;
  return false;
}

std::string ProgramPid(TmuxSession& t) { return "$(pgrep -P " + t.PanePid() + " -x classplan)"; }

bool TmuxMissing() { return std::system("tmux -V >/dev/null 2>&1") != 0; }

struct Way {
  const char* Name;
  const char* Command;  // run by the shell with $p the program's pid; empty: Ctrl-C typed
  int Code;
};

class LongWrite : public ::testing::TestWithParam<Way> {};

TEST_P(LongWrite, InterruptedWriteLeavesNothingBehind) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const Result<> written = WriteSlotFile(SlotPath(dir.Path(), 1), "Many", ManySchedules());
  ASSERT_TRUE(written) << written.Reason();
  WriteFile(dir.Path() / "SCHEDULE.TXT", "the old output\n");
  TmuxSession t(RunAndReport(), dir.Path());
  ToMainMenu(t);
  RestoreSlot(t, 1);

  t.Type("*");
  ASSERT_TRUE(t.WaitFor("[4]. Settings.")) << t.Capture();
  t.Type("4");
  ASSERT_TRUE(t.WaitFor("[2]. Output")) << t.Capture();
  t.Type("1");  // mode: Graphic
  t.Type("1");  // mode: Both
  t.Type("2");  // output: Printer
  t.Type("2");  // output: File
  ASSERT_TRUE(t.WaitFor("Screen/Printer/[File]")) << t.Capture();
  t.Type("0");
  ASSERT_TRUE(t.WaitFor("[1]. Show all possible compatible schedules.")) << t.Capture();
  t.Type("1");
  ASSERT_TRUE(t.WaitFor("Compatible schedules found: 248832", std::chrono::seconds(30))) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("Enter filename:")) << t.Capture();
  t.SendKeys("Enter");
  ASSERT_TRUE(t.WaitFor("Do you want to overwrite it (Y/N)?")) << t.Capture();
  t.Type("Y");
  ASSERT_TRUE(t.WaitFor("Creating file...")) << t.Capture();

  // Well inside the write: its temporary file is there and growing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!HasTemporaryFile(dir.Path()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(HasTemporaryFile(dir.Path())) << t.Capture();

  const Way way = GetParam();
  if (std::string(way.Command).empty())
    t.SendKeys("C-c");
  else
    ASSERT_EQ(std::system(("p=" + ProgramPid(t) + "; " + way.Command).c_str()), 0);

  ASSERT_TRUE(t.WaitFor("MODES:")) << t.Capture();
  const std::string screen = t.Capture();
  EXPECT_NE(screen.find("EXIT=" + std::to_string(way.Code)), std::string::npos) << screen;
  EXPECT_NE(screen.find("MODES:isig icanon echo"), std::string::npos) << screen;
  EXPECT_FALSE(HasTemporaryFile(dir.Path()));
  EXPECT_EQ(ReadAll(dir.Path() / "SCHEDULE.TXT"), "the old output\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LongWrite,
    ::testing::Values(Way{"CtrlC", "", 130}, Way{"Term", "kill -TERM $p", 143}, Way{"Hup", "kill -HUP $p", 129},
                      Way{"TermTerm", "kill -TERM $p && { kill -TERM $p 2>/dev/null; true; }", 143},
                      Way{"IntInt", "kill -INT $p && { kill -INT $p 2>/dev/null; true; }", 130}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
