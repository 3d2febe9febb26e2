#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "storage/AtomicFile.h"
#include "support/Files.h"
#include "support/Session.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Image(char c, std::size_t n) {
  return std::vector<std::uint8_t>(n, static_cast<std::uint8_t>(c));
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const fs::path& p) {
  struct stat sb {};
  EXPECT_EQ(::lstat(p.c_str(), &sb), 0) << p;
  return sb.st_mode & 07777;
}

// Whatever stands at the names earlier versions used for their temporary
// files (a link out of the directory, a dangling link, a FIFO, a user's own
// file), and at every name of this writer's form that is not its own, is
// neither written, followed, emptied nor waited for.
TEST(AtomicFile, PlantedNamesAreNeitherFollowedNorDestroyed) {
  TempDir dir, outside;
  const fs::path d = dir.Path();
  WriteFile(outside.Path() / "victim", "keep me");
  fs::create_symlink(outside.Path() / "victim", d / "SCHED0.TMP");
  fs::create_symlink(outside.Path() / "created-through-link", d / "SCHED.PRF.tmp");
  ASSERT_EQ(::mkfifo((d / "SCHED1.TMP").c_str(), 0644), 0);
  WriteFile(d / "SCHED2.TMP", "the user's notes");
  // Not the writer's form (no leading point, not hex, another target): kept.
  for (const char* name : {"SCHED0.DAT.0badf00d.tmp", ".SCHED0.DAT.notes.tmp", ".SCHED5.DAT.0badf00d.tmp"})
    WriteFile(d / name, "user");

  for (const char* target : {"SCHED0.DAT", "SCHED.PRF", "SCHED1.DAT", "SCHED2.DAT"}) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(d / target, Image('n', 300), error)) << target << ": " << error;
    EXPECT_EQ(ReadBytes(d / target), Image('n', 300)) << target;
    EXPECT_FALSE(fs::is_symlink(d / target)) << target;
  }
  EXPECT_EQ(ReadAll(outside.Path() / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside.Path() / "created-through-link")));
  EXPECT_EQ(Names(outside.Path()), std::vector<std::string>{"victim"});
  EXPECT_TRUE(fs::is_symlink(d / "SCHED0.TMP"));
  EXPECT_TRUE(fs::is_fifo(d / "SCHED1.TMP"));
  EXPECT_EQ(ReadAll(d / "SCHED2.TMP"), "the user's notes");
  EXPECT_EQ(Names(d), (std::vector<std::string>{".SCHED0.DAT.notes.tmp", ".SCHED5.DAT.0badf00d.tmp", "SCHED.PRF",
                                                "SCHED.PRF.tmp", "SCHED0.DAT", "SCHED0.DAT.0badf00d.tmp", "SCHED0.TMP",
                                                "SCHED1.DAT", "SCHED1.TMP", "SCHED2.DAT", "SCHED2.TMP"}));
}

// A link at the target itself is replaced by the file; what it pointed to
// keeps its bytes.
TEST(AtomicFile, LinkAtTheTargetIsReplacedNotFollowed) {
  TempDir dir, outside;
  WriteFile(outside.Path() / "elsewhere", "outside");
  fs::create_symlink(outside.Path() / "elsewhere", dir.Path() / "SCHEDULE.TXT");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir.Path() / "SCHEDULE.TXT", Image('x', 3), error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "SCHEDULE.TXT"));
  EXPECT_EQ(ReadAll(dir.Path() / "SCHEDULE.TXT"), "xxx");
  EXPECT_EQ(ReadAll(outside.Path() / "elsewhere"), "outside");
}

// Temporary files a killed run left are recognised by their form and name:
// the next save of that file removes its own, start-up those of every name
// ClassPlan saves; a directory of that form, and names of another form or
// of names ClassPlan never saves, stay.
TEST(AtomicFile, StaleTemporaryFilesAreRemovedByName) {
  TempDir dir;
  const fs::path d = dir.Path();
  for (const char* name : {".SCHED0.DAT.0badf00d.tmp", ".SCHED0.DAT.3141592653.tmp", ".SCHED.PRF.00000000.tmp",
                           ".SCHEDULE.TXT.1234567.tmp", ".REPORT..abcdef01.tmp", ".my notes.0badf00d.tmp",
                           ".SCHED0.DAT.0BADF00D.tmp", ".SCHED0.DAT.12345678901.tmp", "keep.tmp"})
    WriteFile(d / name, "stale");
  fs::create_directory(d / ".SCHED0.DAT.deadbeef.tmp");

  std::string error;
  ASSERT_TRUE(WriteFileAtomically(d / "SCHED0.DAT", Image('a', 10), error)) << error;
  EXPECT_FALSE(fs::exists(d / ".SCHED0.DAT.0badf00d.tmp"));
  EXPECT_FALSE(fs::exists(d / ".SCHED0.DAT.3141592653.tmp"));
  EXPECT_TRUE(fs::exists(d / ".SCHED.PRF.00000000.tmp"));

  // Start-up also takes those of any name in this writer's own form (the
  // command line writes names such as term.ics), but never one whose save is
  // under way.
  WriteFile(d / ".term.ics.0badf00d.tmp", "stale");
  WriteFile(d / ".term.ics.0badf00.tmp", "not this form");
  AtomicFileWriter live;
  ASSERT_TRUE(live.Create(d / "fall.ics"));
  RemoveStaleTemporaryFiles(d);
  std::vector<std::string> left = Names(d);
  EXPECT_EQ(std::erase_if(left, [](const std::string& n) { return n.starts_with(".fall.ics."); }), 1u);
  EXPECT_EQ(left,
            (std::vector<std::string>{".SCHED0.DAT.0BADF00D.tmp", ".SCHED0.DAT.12345678901.tmp",
                                      ".SCHED0.DAT.deadbeef.tmp", ".term.ics.0badf00.tmp", "SCHED0.DAT", "keep.tmp"}));
  ASSERT_TRUE(live.Append(std::string("x")));
  ASSERT_TRUE(live.Commit());
}

// A long save (SCHEDULE.TXT of a large ranking) holds up no save of another
// file, and no other save takes its temporary file for stale; only a second
// save of the same file waits for it.
TEST(AtomicFile, ALongSaveHoldsUpOnlySavesOfTheSameFile) {
  TempDir dir;
  const fs::path d = dir.Path();
  AtomicFileWriter text;
  ASSERT_TRUE(text.Create(d / "SCHEDULE.TXT"));
  ASSERT_TRUE(text.Append(std::string(1000, 'T')));
  const auto slot = WriteFileAtomically(d / "SCHED4.DAT", Image('s', 51));
  EXPECT_FALSE(slot) << slot->Describe("SCHED4.DAT");
  AtomicFileWriter again;
  EXPECT_FALSE(again.Create(d / "SCHEDULE.TXT", std::chrono::milliseconds(0)));
  ASSERT_TRUE(again.Failure());
  EXPECT_EQ(again.Failure()->Describe("SCHEDULE.TXT"), "SCHEDULE.TXT is being saved by another ClassPlan; try again");
  ASSERT_TRUE(text.Append(std::string(1000, 'T')));
  ASSERT_TRUE(text.Commit());
  EXPECT_EQ(ReadAll(d / "SCHEDULE.TXT"), std::string(2000, 'T'));
  EXPECT_EQ(Names(d), (std::vector<std::string>{"SCHED4.DAT", "SCHEDULE.TXT"}));
}

TEST(AtomicFile, ReplacedFileKeepsItsModeAndNewOnesGetTheUmasks) {
  TempDir dir;
  const fs::path p = dir.Path() / "SCHED3.DAT";
  WriteFile(p, "old");
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(p, Image('n', 5), error)) << error;
  EXPECT_EQ(ModeOf(p), 0600u);
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(p, Image('m', 5), error)) << error;
  EXPECT_EQ(ModeOf(p), 0640u);

  const mode_t mask = ::umask(027);
  ASSERT_TRUE(WriteFileAtomically(dir.Path() / "NEW.TXT", Image('x', 1), error)) << error;
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir.Path() / "NEW.TXT"), 0640u);
}

TEST(AtomicFile, ReadOnlyTargetIsRefusedAndKept) {
  TempDir dir;
  const fs::path p = dir.Path() / "SCHED0.DAT";
  WriteFile(p, "old");
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  const auto failure = WriteFileAtomically(p, Image('n', 5));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Where, AtomicWriteFailure::Step::ReadOnly);
  EXPECT_EQ(failure->Describe("SCHED0.DAT"), "SCHED0.DAT is read-only and cannot be overwritten");
  EXPECT_EQ(ReadAll(p), "old");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SCHED0.DAT"});
}

// A second save of the directory while one is under way waits, then gives
// up with a message; the first one's bytes are what the file holds.
TEST(AtomicFile, SecondWriterWaitsThenReportsBusy) {
  TempDir dir;
  const fs::path p = dir.Path() / "SCHED0.DAT";
  AtomicFileWriter first;
  ASSERT_TRUE(first.Create(p));
  ASSERT_TRUE(first.Append(std::string(1000, 'A')));

  AtomicFileWriter second;
  EXPECT_FALSE(second.Create(p, std::chrono::milliseconds(60)));
  ASSERT_TRUE(second.Failure());
  EXPECT_EQ(second.Failure()->Describe("SCHED0.DAT"), "SCHED0.DAT is being saved by another ClassPlan; try again");
  // The waiting writer did not take the first one's temporary file for stale.
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(ReadAll(p), std::string(1000, 'A'));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SCHED0.DAT"});

  // Once the first is done, the lock is free again.
  ASSERT_TRUE(second.Create(p, std::chrono::milliseconds(0)));
  ASSERT_TRUE(second.Append(std::string(10, 'B')));
  ASSERT_TRUE(second.Commit());
  EXPECT_EQ(ReadAll(p), std::string(10, 'B'));
}

// Two writers race on one target, each its own large image many times: the
// file is always one whole image, never a mix or a cut one, and nothing is
// left beside it. Each writer waits as long as it takes for the other, so
// every save succeeds however slow the machine is.
TEST(AtomicFile, TwoWritersOnOneTargetNeverMix) {
  TempDir dir;
  const fs::path p = dir.Path() / "SCHED0.DAT";
  const auto a = Image('A', 200'000), b = Image('B', 150'000);
  std::atomic<bool> torn{false};
  std::atomic<int> saved{0};
  auto writer = [&](const std::vector<std::uint8_t>& image) {
    for (int i = 0; i < 25; ++i) {
      AtomicFileWriter w;
      if (w.Create(p, std::chrono::hours(1)) && w.Append(image) && w.Commit()) ++saved;
      const auto now = ReadBytes(p);
      if (now != a && now != b) torn = true;
    }
  };
  std::thread ta(writer, std::cref(a)), tb(writer, std::cref(b));
  ta.join();
  tb.join();
  EXPECT_FALSE(torn);
  EXPECT_EQ(saved, 50);
  const auto last = ReadBytes(p);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SCHED0.DAT"});

  // A writer that meets another's save under way (held open here until the
  // second has given up) reports the file busy; the first wins whole.
  std::promise<void> firstHalfWritten, secondGaveUp;
  std::string busy;
  std::thread second([&] {
    firstHalfWritten.get_future().wait();
    AtomicFileWriter w;
    if (!w.Create(p, std::chrono::milliseconds(0)) && w.Failure()) busy = w.Failure()->Describe("SCHED0.DAT");
    secondGaveUp.set_value();
  });
  AtomicFileWriter first;
  ASSERT_TRUE(first.Create(p));
  ASSERT_TRUE(first.Append(std::span(a).first(a.size() / 2)));
  firstHalfWritten.set_value();
  secondGaveUp.get_future().wait();
  ASSERT_TRUE(first.Append(std::span(a).subspan(a.size() / 2)));
  ASSERT_TRUE(first.Commit());
  second.join();
  EXPECT_EQ(busy, "SCHED0.DAT is being saved by another ClassPlan; try again");
  EXPECT_EQ(ReadBytes(p), a);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SCHED0.DAT"});
}

// What the termination handlers call: the temporary file of the save under
// way goes, the target keeps its old bytes.
TEST(AtomicFile, EmergencyRemovalTakesTheTemporaryFile) {
  TempDir dir;
  const fs::path p = dir.Path() / "SCHEDULE.TXT";
  WriteFile(p, "old");
  AtomicFileWriter w;
  ASSERT_TRUE(w.Create(p));
  ASSERT_TRUE(w.Append(std::string(100, 'x')));
  EXPECT_EQ(Names(dir.Path()).size(), 2u);
  RemoveTemporaryFilesNow();
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"SCHEDULE.TXT"});
  EXPECT_EQ(ReadAll(p), "old");
}

// What an unprivileged user's save into a read-only directory says (root
// writes into any directory, so a root test drops to nobody in a child).
std::string SaveAsUnprivileged(const fs::path& target) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(1);
    const auto failure = WriteFileAtomically(target, Image('x', 1));
    const std::string said = failure ? failure->Describe(target.filename().string()) : "saved";
    if (::write(fds[1], said.data(), said.size()) < 0) _exit(1);
    _exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

// The file may be writable: the refusal names the directory that takes no
// new file, not the file.
TEST(AtomicFile, ReadOnlyDirectoryIsNamed) {
  TempDir dir;
  const fs::path d = dir.Path() / "plans";
  fs::create_directory(d);
  WriteFile(d / "SCHED0.DAT", "old");
  fs::permissions(d / "SCHED0.DAT", fs::perms::all);
  fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec);
  const std::string said = SaveAsUnprivileged(d / "SCHED0.DAT");
  fs::permissions(d, fs::perms::owner_all);
  EXPECT_EQ(said, "cannot save SCHED0.DAT: the directory " + d.string() + " is read-only");
  EXPECT_EQ(ReadAll(d / "SCHED0.DAT"), "old");
  EXPECT_EQ(Names(d), std::vector<std::string>{"SCHED0.DAT"});
}

TEST(AtomicFile, MissingDirectoryIsReported) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir.Path() / "gone" / "SCHED.PRF", Image('x', 1), error));
  EXPECT_EQ(error, "No such file or directory");
  const auto failure = WriteFileAtomically(dir.Path() / "gone" / "SCHED.PRF", Image('x', 1));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Describe("SCHED.PRF"), "cannot create SCHED.PRF (No such file or directory)");
}

}  // namespace
