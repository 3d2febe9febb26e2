/*
 * Checks saving into a slot: the prompts, the overwrite question, the bytes written and what
 * remains after a failure. Each test lists the slots first, queues the keys for the whole dialogue
 * and calls SaveSlot, then compares screen rows, files and DataModified, which may be cleared only
 * by a successful save. An unused slot asks for the description on row 13 and reports on 14. A
 * slot in use first shows its old description and the overwrite question, which moves both down by
 * two rows.
 */
#include <gtest/gtest.h>

#include "screens/slots/FilesScreen.h"
#include "support/Session.h"
#include "support/SlotTestSupport.h"

namespace {

// Classes at the edges of the file format: the first fills the code (10), name (40), schedule text
// (20) and section number (4) to their limits, the last has no sections.
ClassTable TermClasses() {
  ClassTable t;
  ClassRecord a;
  a.CourseCode = std::string(10, 'C');
  a.ClassName = std::string(40, 'n');
  a.Credits = 99;
  // The second section has an empty text and an end before its start; both must survive a save and
  // a restore unchanged.
  a.Sections = {{std::string(20, 's'), "1234", 8.30, 13.05, 0x7F}, {"", "2", 23.59, 0, 0x15}};
  ClassRecord optional;
  optional.CourseCode = "ART1";
  optional.ClassName = "Drawing";
  optional.Credits = 2;
  optional.Optional = 1;
  optional.Sections = {{"Studio", "A", 14.0, 16.45, 0x08}};
  ClassRecord bare;
  bare.CourseCode = "IND";
  bare.ClassName = "No sections yet";
  bare.Credits = 0;
  t.Classes = {a, optional, bare};
  return t;
}

// The ASSERTs on the sizes guard the indexing that follows, but a failed one returns only from
// this helper, not from the calling test. Further meetings and links are not compared.
void ExpectSameClasses(const ClassTable& got, const ClassTable& want) {
  ASSERT_EQ(got.ClassCount(), want.ClassCount());
  for (int k = 1; k <= want.ClassCount(); ++k) {
    const ClassRecord &g = got.Class(k), &w = want.Class(k);
    EXPECT_EQ(g.CourseCode, w.CourseCode) << k;
    EXPECT_EQ(g.ClassName, w.ClassName) << k;
    EXPECT_EQ(g.Credits, w.Credits) << k;
    EXPECT_EQ(g.Optional, w.Optional) << k;
    EXPECT_EQ(g.LeftOutPending, w.LeftOutPending) << k;
    ASSERT_EQ(g.Sections.size(), w.Sections.size()) << k;
    for (std::size_t i = 0; i < w.Sections.size(); ++i) {
      const SectionRecord &gs = g.Sections[i], &ws = w.Sections[i];
      EXPECT_EQ(gs.ScheduleText, ws.ScheduleText);
      EXPECT_EQ(gs.SectionNumber, ws.SectionNumber);
      // The file keeps a time in six bytes, so a value like 8.30 does not come back as the same
      // double.
      EXPECT_NEAR(gs.StartTime, ws.StartTime, 1e-9);
      EXPECT_NEAR(gs.EndTime, ws.EndTime, 1e-9);
      EXPECT_EQ(gs.Days, ws.Days);
    }
  }
}

// Lists the slots as the Files screen does, so the prompt lands on row 12.
void ListFirst(Session& s) {
  // The descriptions are dropped: SaveSlot does not take them, so the old description it shows
  // comes from elsewhere than this listing.
  SlotDescriptions slots;
  ListSlots(s.con, s.st, slots);
}

}  // namespace

TEST(SaveSlot, RoundTripIntoAFreshProgram) {
  Session s;
  s.st.Classes = TermClasses();
  s.st.DataModified = true;
  const std::string description(50, 'D');
  s.keys.Type("3\r" + description + "\rx");
  ListFirst(s);
  SaveSlot(s.con, s.st);
  EXPECT_EQ(s.Row(12), "Enter number of slot you want to SAVE to: 3");
  EXPECT_EQ(s.Row(13), "Enter a description: " + description);
  EXPECT_EQ(s.Row(14), "Schedule saved.");
  EXPECT_FALSE(s.st.DataModified);
  // The new file is written under a temporary name and renamed into place, so no .TMP may remain.
  EXPECT_FALSE(std::filesystem::exists(s.dir.Path() / "SCHED2.TMP"));

  Session fresh;
  // The folder is all the two sessions share, so whatever the second one shows was read from disk.
  fresh.st.WorkDir = s.st.WorkDir;
  // "1" picks the restore, "3" and Enter choose the slot, "x" dismisses the message and "0" leaves
  // the menu.
  fresh.keys.Type("1").Type("3\rx").Type("0");
  FilesMenu(fresh.con, fresh.st);
  EXPECT_EQ(fresh.Row(4), " 3:  " + description);
  ExpectSameClasses(fresh.st.Classes, TermClasses());
}

TEST(SaveSlot, AsksBeforeOverwritingAndShowsTheOldDescription) {
  Session s;
  const auto path = s.dir.Path() / "SCHED4.DAT";
  const Bytes old = Cat({Header("Old term"), ClassBytesOf("OLD", "x", 1, 0, false)});
  WriteBytes(path, old);
  s.st.Classes = TermClasses();
  s.st.DataModified = true;
  ListFirst(s);
  // After "n" no description is asked for; the next key already dismisses the abort message.
  s.keys.Type("5\rn").Type("x");
  SaveSlot(s.con, s.st);
  EXPECT_EQ(s.Row(13), "Slot 5 holds: Old term");
  EXPECT_EQ(s.Row(14), "Do you want to overwrite slot 5 (Y/N)? N");
  EXPECT_EQ(s.Row(15), "Operation aborted.");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_TRUE(s.st.DataModified);

  // Clears the first dialogue away so that the second one starts at the same rows again.
  s.con.ClearWindow();
  ListFirst(s);
  s.keys.Type("5\ry\rx");  // Enter keeps the old description
  SaveSlot(s.con, s.st);
  EXPECT_EQ(s.Row(15), "Enter a description: Old term");
  EXPECT_EQ(s.Row(16), "Schedule saved.");
  // Comparing every byte shows that the file was replaced as a whole, with nothing of the old
  // class left.
  EXPECT_EQ(ReadBytes(path), EncodeSlotFile("Old term", TermClasses()));
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(SaveSlot, RefusalsAndAnEmptyDescription) {
  for (const std::string answer : {"0", "11", ""}) {
    Session s;
    s.st.DataModified = true;
    ListFirst(s);
    s.keys.Type(answer + "\rx");
    SaveSlot(s.con, s.st);
    EXPECT_EQ(s.Row(13), "Operation aborted.") << answer;
    EXPECT_TRUE(s.st.DataModified);
    // A refused save creates neither a slot file nor a temporary one.
    EXPECT_TRUE(std::filesystem::is_empty(s.dir.Path())) << answer;
  }
  Session s;
  ListFirst(s);
  // The second Enter gives an empty description. With no old one to keep it is refused and asked
  // for again on row 15, which puts the result on row 16.
  s.keys.Type("1\r\rFall\rx");
  SaveSlot(s.con, s.st);
  EXPECT_EQ(s.Row(14), "The description must not be empty.");
  EXPECT_EQ(s.Row(16), "Schedule saved.");
  // No classes were set, so the file is the header alone.
  EXPECT_EQ(ReadBytes(s.dir.Path() / "SCHED0.DAT"), Header("Fall"));
}

TEST(SaveSlot, FailedSaveIsReportedAndLeavesNothingBehind) {
  Session s;
  s.st.Classes = TermClasses();
  s.st.DataModified = true;
  // A directory where the slot file should go: the rename over it fails.
  std::filesystem::create_directory(s.dir.Path() / "SCHED1.DAT");
  ListFirst(s);
  s.keys.Type("2\rterm\rx");
  SaveSlot(s.con, s.st);
  // rfind with position 0 tests for a prefix; the system's own error text in the parentheses is
  // left open.
  EXPECT_EQ(s.Row(14).rfind("Schedule not saved: cannot replace SCHED1.DAT (", 0), 0u) << s.Row(14);
  EXPECT_TRUE(s.st.DataModified);
  EXPECT_FALSE(std::filesystem::exists(s.dir.Path() / "SCHED1.TMP"));

  Session gone;
  // A folder that does not exist makes the save fail earlier, when the new file is created rather
  // than when it is renamed.
  gone.st.WorkDir = gone.dir.Path() / "missing";
  gone.st.DataModified = true;
  ListFirst(gone);
  gone.keys.Type("2\rterm\rx");
  SaveSlot(gone.con, gone.st);
  EXPECT_EQ(gone.Row(14).rfind("Schedule not saved: cannot create SCHED1.DAT (", 0), 0u) << gone.Row(14);
  EXPECT_TRUE(gone.st.DataModified);
}

// A read-only slot file is not replaced after the yes, as a read-only
// output file is not.
TEST(SaveSlot, ReadOnlySlotFileIsReportedAndKept) {
  Session s;
  const auto path = s.dir.Path() / "SCHED0.DAT";
  const Bytes old = Header("Kept");
  WriteBytes(path, old);
  // A rename needs write permission on the folder, not on the file it replaces, so it would
  // succeed here; the refusal has to come from a check of the file itself.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  s.st.Classes = TermClasses();
  s.st.DataModified = true;
  ListFirst(s);
  // Enter after the yes keeps the description "Kept"; the refusal appears only then, on row 16.
  s.keys.Type("1\ry\rx");
  SaveSlot(s.con, s.st);
  EXPECT_EQ(s.Row(16), "Schedule not saved: SCHED0.DAT is read-only and cannot be overwritten.");
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_TRUE(s.st.DataModified);
}
