#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "exchange/ClassCsvFiles.h"
#include "model/Preferences.h"
#include "storage/FileRead.h"
#include "storage/PreferencesFile.h"
#include "storage/SlotFile.h"
#include "support/Files.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

// A file whose first read fails with EIO, as a failing disk's does: the
// memory of this process at address 0, which is never mapped.
void PlantFailingFile(const fs::path& at) { fs::create_symlink("/proc/self/mem", at); }

}  // namespace

TEST(FileRead, KindsOfFilesAndLimits) {
  TempDir dir;
  WriteFile(dir.Path() / "TEN", "0123456789");
  fs::create_directory(dir.Path() / "DIR");
  ASSERT_EQ(::mkfifo((dir.Path() / "FIFO").c_str(), 0600), 0);  // opened without waiting for a writer
  PlantFailingFile(dir.Path() / "FAILS");
  using K = FileReadFailure::Kind;
  struct Case {
    const char* Name;
    std::size_t Limit;
    PastLimit Past;
    std::optional<K> Fault;
    std::string Bytes;
  } cases[] = {
      {"TEN", 10, PastLimit::Refuse, {}, "0123456789"},
      {"TEN", 9, PastLimit::Refuse, K::TooLarge, ""},
      {"TEN", 4, PastLimit::Cut, {}, "0123"},
      {"TEN", 100, PastLimit::Cut, {}, "0123456789"},
      {"NONE", 10, PastLimit::Refuse, K::Missing, ""},
      {"DIR", 10, PastLimit::Refuse, K::NotOrdinary, ""},
      {"FIFO", 10, PastLimit::Refuse, K::NotOrdinary, ""},
      {"FAILS", 10, PastLimit::Refuse, K::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " limit " + std::to_string(c.Limit));
    const FileContents read = ReadFileBounded(dir.Path() / c.Name, c.Limit, c.Past);
    ASSERT_EQ(read.Failure.has_value(), c.Fault.has_value());
    if (c.Fault) {
      EXPECT_EQ(read.Failure->What, *c.Fault);
    }
    EXPECT_EQ(read.Bytes, c.Bytes);
  }
  EXPECT_EQ(ReadFileBounded(dir.Path() / "FAILS", 10).Failure->Describe("FAILS"),
            "cannot read FAILS: Input/output error");
}

// Files under /proc say they are empty; what they hold is still read, and
// bounded by the limit.
TEST(FileRead, SizeIsOnlyAHint) {
  const FileContents read = ReadFileBounded("/proc/self/status", 1 << 20);
  ASSERT_TRUE(read);
  EXPECT_NE(read.Bytes.find("Name:"), std::string::npos);
  EXPECT_EQ(ReadFileBounded("/proc/self/status", 5).Failure->What, FileReadFailure::Kind::TooLarge);
  EXPECT_EQ(ReadFileBounded("/proc/self/status", 5, PastLimit::Cut).Bytes, "Name:");
}

// Every reader turns a failing read into its reason and leaves what it was
// given as it was.
TEST(FileRead, EveryReaderReportsAFailedReadWithItsReason) {
  TempDir dir;
  PlantFailingFile(dir.Path() / "SCHED0.DAT");
  PlantFailingFile(dir.Path() / "SCHED.PRF");
  PlantFailingFile(dir.Path() / "TERM.CSV");

  const SlotHeader header = ReadSlotHeader(dir.Path() / "SCHED0.DAT");
  EXPECT_EQ(header.State, SlotState::Damaged);
  EXPECT_EQ(header.Problem, "cannot read it: Input/output error");
  const auto slot = ReadSlotFile(dir.Path() / "SCHED0.DAT");
  ASSERT_FALSE(slot);
  EXPECT_EQ(slot.Reason(), "cannot read SCHED0.DAT: Input/output error");

  Preferences prefs;
  prefs.OptimumCredits = 17;
  const auto loaded = ReadPreferencesFile(dir.Path(), prefs);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.Reason(), "cannot read it: Input/output error");
  EXPECT_EQ(prefs.OptimumCredits, 17);

  const auto table = ReadClassCsvFile(dir.Path() / "TERM.CSV", "TERM.CSV");
  ASSERT_FALSE(table);
  EXPECT_EQ(table.Reason(), "cannot read TERM.CSV: Input/output error");
}
