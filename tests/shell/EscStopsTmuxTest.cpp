// The real binary under tmux: Esc typed while the search builds its tables,
// while the clashing classes are looked for, and while SCHEDULE.TXT is
// written (the schedules of "[1]" or the ranking of "[2]") stops each of
// them, and the screen says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/ClockTime.h"
#include "storage/AtomicFile.h"
#include "storage/SlotFile.h"
#include "support/Files.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

namespace fs = std::filesystem;

ClassRecord Wide(int k, int sections, auto sectionOf) {
  ClassRecord c;
  c.CourseCode = "W" + std::to_string(k);
  c.ClassName = "Wide class";
  c.Credits = 3;
  for (int s = 0; s < sections; ++s) c.Sections.push_back(sectionOf(s));
  return c;
}

SectionRecord At(int minute, int length, DaySet days) {
  return SectionRecord{"R", "1", TimeAtMinute(minute), TimeAtMinute(minute + length), days};
}

struct Program {
  TempDir dir;
  TmuxSession tmux{TmuxSession::Quote(CLASSPLAN_BINARY) + "; exec sleep 30", dir.Path()};

  void Restore(const ClassTable& table) {
    const Result<> written = WriteSlotFile(SlotPath(dir.Path(), 1), "Wide", table);
    ASSERT_TRUE(written) << written.Reason();
    ToMainMenu(tmux);
    RestoreSlot(tmux, 1);
    tmux.Type("*");
    ASSERT_TRUE(tmux.WaitFor("[1]. Show all possible compatible schedules.")) << tmux.Capture();
  }

  // At the file name prompt: the default name, over SCHEDULE.TXT, then Esc
  // as the write starts leaves the earlier file and no temporary file.
  void EscDuringTheWriteOverAnEarlierFile() {
    ASSERT_TRUE(tmux.WaitFor("Enter filename:")) << tmux.Capture();
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("Do you want to overwrite it (Y/N)?")) << tmux.Capture();
    tmux.Type("Y");
    ASSERT_TRUE(tmux.WaitFor("Creating file...")) << tmux.Capture();
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitFor("Writing stopped: the file was not written; an earlier one is as it was.",
                             std::chrono::seconds(3)))
        << tmux.Capture();
    EXPECT_EQ(ReadAll(dir.Path() / "SCHEDULE.TXT"), "the old output\n");
    for (const auto& e : fs::directory_iterator(dir.Path()))
      EXPECT_FALSE(IsTemporaryFileOf(e.path().filename().string(), "SCHEDULE.TXT")) << e.path();
  }
};

// Three classes of 30,000 sections that can clash: Esc typed with the
// request is seen while the search still prunes, before any combination.
TEST(EscStopsTmux, TheTableBuild) {
  ClassTable t;
  for (int k = 1; k <= 3; ++k)
    t.Classes.push_back(
        Wide(k, 30000, [](int s) { return At(480 + 10 * (s % 40), 30, static_cast<DaySet>(1 << (s % 5))); }));
  Program p;
  p.Restore(t);
  p.tmux.Type("1\x1b");
  ASSERT_TRUE(p.tmux.WaitFor("PRESS A KEY TO CONTINUE", std::chrono::seconds(20))) << p.tmux.Capture();
  const std::string screen = p.tmux.Capture();
  EXPECT_NE(screen.find("Calculating all possible schedules\nNo compatible schedules found! :( (search stopped by the "
                        "user)"),
            std::string::npos)
      << screen;
}

// Four classes of 20,000 sections, the first and third always clashing, as
// the second and fourth: the search knows at once, the look for the cause
// takes longer and is what Esc stops.
TEST(EscStopsTmux, TheLookForTheClashingClasses) {
  ClassTable t;
  for (int k = 1; k <= 4; ++k)
    t.Classes.push_back(Wide(k, 20000, [k](int) { return At(k % 2 == 1 ? 480 : 540, 50, 0x01); }));
  Program p;
  p.Restore(t);
  p.tmux.Type("1\x1b");
  ASSERT_TRUE(p.tmux.WaitFor("PRESS A KEY TO CONTINUE", std::chrono::seconds(20))) << p.tmux.Capture();
  const std::string screen = p.tmux.Capture();
  EXPECT_NE(screen.find("No compatible schedules found! :(\n(the look for the clashing classes was stopped by the "
                        "user)"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("always clash"), std::string::npos) << screen;
}

// 248,832 schedules in Both mode to SCHEDULE.TXT: Esc during the write
// leaves the earlier file and no temporary file, and says so.
TEST(EscStopsTmux, TheFileWrite) {
  ClassTable t;
  for (int k = 0; k < 5; ++k) t.Classes.push_back(Wide(k + 1, 12, [k](int) { return At(480 + 120 * k, 60, 0x15); }));
  Program p;
  WriteFile(p.dir.Path() / "SCHEDULE.TXT", "the old output\n");
  p.Restore(t);
  p.tmux.Type("4");
  ASSERT_TRUE(p.tmux.WaitFor("[2]. Output")) << p.tmux.Capture();
  p.tmux.Type("1122");  // mode Graphic, Both; output Printer, File
  ASSERT_TRUE(p.tmux.WaitFor("Screen/Printer/[File]")) << p.tmux.Capture();
  p.tmux.Type("0");
  ASSERT_TRUE(p.tmux.WaitFor("[1]. Show all possible compatible schedules.")) << p.tmux.Capture();
  p.tmux.Type("1");
  ASSERT_TRUE(p.tmux.WaitFor("Compatible schedules found: 248832", std::chrono::seconds(30))) << p.tmux.Capture();
  p.tmux.Type(" ");
  p.EscDuringTheWriteOverAnEarlierFile();
}

// The best 248,832 distinct timetables in Both mode to SCHEDULE.TXT: Esc
// during the write stops it as it stops the schedules of "[1]".
TEST(EscStopsTmux, TheRankingsFileWrite) {
  ClassTable t;
  for (int k = 0; k < 5; ++k)
    t.Classes.push_back(Wide(k + 1, 12, [k](int s) { return At(480 + 60 * s, 50, static_cast<DaySet>(1u << k)); }));
  Program p;
  WriteFile(p.dir.Path() / "SCHEDULE.TXT", "the old output\n");
  p.Restore(t);
  p.tmux.Type("4");
  ASSERT_TRUE(p.tmux.WaitFor("[2]. Output")) << p.tmux.Capture();
  p.tmux.Type("1122");  // mode Graphic, Both; output Printer, File
  ASSERT_TRUE(p.tmux.WaitFor("Screen/Printer/[File]")) << p.tmux.Capture();
  p.tmux.Type("0");
  ASSERT_TRUE(p.tmux.WaitFor("[2]. Show best possible schedule.")) << p.tmux.Capture();
  p.tmux.Type("2");
  ASSERT_TRUE(p.tmux.WaitFor("[F] filters", std::chrono::seconds(60))) << p.tmux.Capture();
  p.tmux.Type("x");  // past the counts
  ASSERT_TRUE(p.tmux.WaitFor("Rating of the best schedule")) << p.tmux.Capture();
  p.tmux.Type("x");  // past the reasons
  ASSERT_TRUE(p.tmux.WaitFor("How many of the best to write")) << p.tmux.Capture();
  p.tmux.SendKeys("BSpace");
  p.tmux.SendKeys("BSpace");
  p.tmux.Type("A");
  p.tmux.SendKeys("Enter");
  p.EscDuringTheWriteOverAnEarlierFile();
}

}  // namespace
