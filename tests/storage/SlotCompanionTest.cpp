/*
 * Checks that a schedule set keeps its further meetings and section links through a save and a
 * restore, although the slot file has room for just the first meeting of a section. WriteSlotFile
 * puts the rest in a companion file beside it, and ReadSlotFile joins the two again, reporting a
 * companion it cannot use in CompanionNote instead of failing. The tests build on TermSet, with
 * FirstMeetings giving what the slot file alone can hold. They cover saving, removal of a
 * companion no longer needed, mismatched or damaged companions, a save that fails halfway, and the
 * exact bytes.
 */
#include <gtest/gtest.h>

#include "model/ClockTime.h"
#include "storage/SlotCompanion.h"
#include "storage/SlotFile.h"
#include "support/Records.h"
#include "support/Session.h"
#include "support/SlotTestSupport.h"

namespace fs = std::filesystem;

namespace {

ClockTime At(int h, int m) { return TimeAtMinute(h * 60 + m); }

// A lecture that meets twice and a lab of two sections, each linked to its
// lectures, beside a class without sections.
ClassTable TermSet() {
  // Times here end in :00 or :50 because 10:50 is stored as 10.5, a value binary holds exactly;
  // 10:20 as 10.2 would come back slightly changed and fail the equality checks.
  SectionRecord lecture = Section(At(10, 0), At(10, 50), Mon | Wed | Fri, "01", "LEC");
  // Times that the stored 6-byte reals hold exactly, so records compare equal.
  lecture.MoreMeetings = {{"LAB ROOM", At(14, 0), At(15, 50), Thu}, {"", At(6, 0), At(23, 50), Sat | Sun}};
  SectionRecord a = Section(At(14, 0), At(16, 50), Thu, "1A");
  a.Links = {{"CS 101", "01"}};
  SectionRecord b = Section(At(9, 0), At(9, 50), Fri, "2A", "LAB");
  b.Links = {{"CS 101", "02"}, {"CS 101", "01"}};
  b.MoreMeetings = {{"X", At(8, 0), At(8, 50), Tue}};
  ClassTable t;
  // The class without sections stands between the two others, so a companion entry that counted
  // only classes with sections would land on the wrong class.
  t.Classes = {Class("CS 101", {lecture, Section(At(13, 0), At(13, 50), Mon, "02")}, {.Name = "Intro", .Credits = 4}),
               Class("IND", {}, {.Name = "Independent"}),
               Class("CS 101L", {a, b}, {.Name = "Lab", .Credits = 1, .Optional = true})};
  return t;
}

// What a reader that knows only the slot file sees: every first meeting.
ClassTable FirstMeetings(ClassTable t) {
  // The table is taken by value, so clearing here leaves the caller's set whole for later
  // comparisons.
  for (ClassRecord& c : t.Classes)
    for (SectionRecord& s : c.Sections) s.MoreMeetings.clear(), s.Links.clear();
  return t;
}

// symlink_status does not follow links, so even a link whose target is gone counts as present.
bool Exists(const fs::path& p) { return fs::exists(fs::symlink_status(p)); }

}  // namespace

TEST(SlotCompanion, MeetingsAndLinksSurviveASaveAndARestore) {
  TempDir dir;
  // Slots count from 1 but file names from 0, so slot 3 is SCHED2.DAT with SCHED2.MTG.
  const fs::path slot = SlotPath(dir.Path(), 3), companion = dir.Path() / "SCHED2.MTG";
  ASSERT_TRUE(WriteSlotFile(slot, "Fall", TermSet()));
  // The slot file is one in the common layout holding each first meeting.
  EXPECT_EQ(ReadBytes(slot), EncodeSlotFile("Fall", FirstMeetings(TermSet())));
  ASSERT_TRUE(Exists(companion));
  auto back = ReadSlotFile(slot);
  ASSERT_TRUE(back) << back.Reason();
  EXPECT_EQ(back->Description, "Fall");
  EXPECT_EQ(back->Classes, TermSet().Classes);
  EXPECT_EQ(back->CompanionNote, "");
  // Saved again over itself, and then with a change: each restores exactly.
  ClassTable changed = TermSet();
  // This drops the weekend meeting of the lecture only. Description and first meetings stay the
  // same, so the slot file's bytes do too, and the new state can reach the reader only through the
  // companion.
  changed.Classes[0].Sections[0].MoreMeetings.pop_back();
  for (const ClassTable& t : {TermSet(), changed}) {
    ASSERT_TRUE(WriteSlotFile(slot, "Fall", t));
    back = ReadSlotFile(slot);
    ASSERT_TRUE(back) << back.Reason();
    EXPECT_EQ(back->Classes, t.Classes);
    EXPECT_EQ(back->CompanionNote, "");
  }
}

TEST(SlotCompanion, ASetWithoutThemIsWrittenAsBeforeAndRemovesAStaleCompanion) {
  TempDir dir;
  const fs::path slot = SlotPath(dir.Path(), 1), companion = dir.Path() / "SCHED0.MTG";
  const ClassTable plain = FirstMeetings(TermSet());
  ASSERT_TRUE(WriteSlotFile(slot, "Plain", plain));
  EXPECT_EQ(ReadBytes(slot), EncodeSlotFile("Plain", plain));
  EXPECT_FALSE(Exists(companion));
  // The full set is saved in between to create the companion that the next plain save has to
  // remove.
  ASSERT_TRUE(WriteSlotFile(slot, "Full", TermSet()));
  ASSERT_TRUE(Exists(companion));
  // Even a read-only companion does not stand in the way of a set that needs none.
  fs::permissions(companion, fs::perms::owner_read);
  ASSERT_TRUE(WriteSlotFile(slot, "Plain", plain));
  EXPECT_FALSE(Exists(companion));
  EXPECT_EQ(ReadBytes(slot), EncodeSlotFile("Plain", plain));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);  // no temporary file
}

TEST(SlotCompanion, AStaleOrDamagedCompanionIsNamedAndTheSlotStillRestores) {
  const ClassTable full = TermSet();
  const Bytes slotBytes = EncodeSlotFile("Fall", FirstMeetings(full));
  // ExtrasOf receives the slot file's bytes because the extras belong to exactly that slot file;
  // the first case below pairs them with one that differs only in its description and has the same
  // size.
  const Bytes sound = EncodeCompanion(std::vector{ExtrasOf(full, slotBytes)});
  Bytes flipped = sound;
  // Byte 30 lies in the entry count (bytes 28 to 31), so the flip alters it by 65536. The expected
  // note still speaks of the check sum, which therefore has to be tested before the entries are
  // read.
  flipped[30] ^= 0x01;
  SlotExtras outOfRange = ExtrasOf(full, slotBytes);
  // No class in the set has more than two sections. The altered extras are encoded afresh with a
  // matching check sum, so only a comparison with the slot file's contents can refuse them.
  outOfRange.Entries.back().Section = 7;
  const struct {
    const char* what;
    Bytes slot;
    Bytes companion;
    std::string note;
  } cases[] = {
      {"slot written again elsewhere", EncodeSlotFile("Other", FirstMeetings(full)), sound,
       "SCHED4.MTG was saved with another SCHED4.DAT"},
      {"a changed byte", slotBytes, flipped, "SCHED4.MTG is damaged (its check sum does not match)"},
      {"cut short", slotBytes, Bytes(sound.begin(), sound.end() - 1),
       "SCHED4.MTG is damaged (its check sum does not match)"},
      {"empty", slotBytes, {}, "SCHED4.MTG is damaged (it is not a file of further meetings)"},
      {"a section the slot lacks", slotBytes, EncodeCompanion(std::vector{outOfRange}),
       "SCHED4.MTG is damaged (it names a section the slot file does not hold)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path slot = SlotPath(dir.Path(), 5), companion = dir.Path() / "SCHED4.MTG";
    WriteBytes(slot, c.slot);
    WriteBytes(companion, c.companion);
    // A bad companion must not make the read fail: the result holds the first meetings alone, with
    // none of the extras applied, and the note gives the cause.
    const auto back = ReadSlotFile(slot);
    ASSERT_TRUE(back) << c.what << ": " << back.Reason();
    EXPECT_EQ(back->CompanionNote, c.note) << c.what;
    EXPECT_EQ(back->Classes, FirstMeetings(full).Classes) << c.what;
    EXPECT_EQ(ReadBytes(companion), c.companion) << c.what;  // kept for whoever can mend it
  }
}

// The slot file is replaced after its companion: when that fails, the old
// slot file still finds its own meetings in the companion.
TEST(SlotCompanion, ASaveThatFailsAtTheSlotFileLeavesTheOldPairRestorable) {
  TempDir dir;
  const fs::path slot = SlotPath(dir.Path(), 1);
  ASSERT_TRUE(WriteSlotFile(slot, "Old", TermSet()));
  ClassTable other = TermSet();
  // The new set loses the second lab section's Tuesday meeting and gains one for lecture section
  // 02. First meetings are untouched, so a mix of old and new extras would show up in the
  // comparisons below.
  other.Classes[2].Sections[1].MoreMeetings.clear();
  other.Classes[0].Sections[1].MoreMeetings = {{"NEW", At(7, 0), At(7, 50), Sat}};
  // A read-only slot file makes the save fail at that file, which is the point this test needs.
  fs::permissions(slot, fs::perms::owner_read);
  const Result<> failed = WriteSlotFile(slot, "New", other);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.Reason(), "SCHED0.DAT is read-only and cannot be overwritten");
  // The old description, all old meetings and an empty note together show that the slot file was
  // left alone and that its extras can still be found.
  auto back = ReadSlotFile(slot);
  ASSERT_TRUE(back) << back.Reason();
  EXPECT_EQ(back->Description, "Old");
  EXPECT_EQ(back->Classes, TermSet().Classes);
  EXPECT_EQ(back->CompanionNote, "");

  // With write permission back, the same save has to succeed despite what the failed attempt left
  // behind.
  fs::permissions(slot, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteSlotFile(slot, "New", other));
  back = ReadSlotFile(slot);
  ASSERT_TRUE(back) << back.Reason();
  EXPECT_EQ(back->Classes, other.Classes);
}

TEST(SlotCompanion, StoredForm) {
  // The bytes of the first two numbers differ from each other so that their order shows: 0x1122
  // must be stored as 22 11 followed by six zeros, low byte first.
  SlotExtras g{0x0807060504030201ull, 0x1122, {{1, 2, {{"R", 8.0, 12.0, 0x15}}, {{"CS", "1"}}}}};
  const Bytes body = Cat({{'C', 'P', 'M', 'E', 'E', 'T', 0x1A, 0x01},
                          {1, 0, 0, 0},
                          {1, 2, 3, 4, 5, 6, 7, 8},
                          {0x22, 0x11, 0, 0, 0, 0, 0, 0},
                          {1, 0, 0, 0},
                          {1, 0, 0, 0},
                          {2, 0, 0, 0},
                          {1, 0, 0, 0},
                          Str(20, "R"),
                          Real8,
                          Real12,
                          {0x15},
                          {1, 0, 0, 0},
                          Str(10, "CS"),
                          Str(4, "1")});
  Bytes expected = body;
  // The check sum covers everything before it, including the leading signature, and follows as
  // eight bytes, lowest first.
  const std::uint64_t check = Fnv1a64(body);
  for (int i = 0; i < 8; ++i) expected.push_back(static_cast<std::uint8_t>(check >> (8 * i)));
  EXPECT_EQ(EncodeCompanion(std::vector{g}), expected);
  // One companion can hold extras for more than one slot file; the second set has no entries, so
  // an empty list must survive the round trip as well.
  const std::vector<SlotExtras> two = {g, SlotExtras{1, 2, {}}};
  EXPECT_EQ(DecodeCompanion(EncodeCompanion(two)), two);
  EXPECT_EQ(Fnv1a64(Bytes{'a'}), 0xaf63dc4c8601ec8cull);  // the published FNV-1a 64 value of "a"
}
