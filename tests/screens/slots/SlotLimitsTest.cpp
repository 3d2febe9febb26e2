// The largest slot files: a schedule names a section by a 16-bit index, so a
// class read from a file must not hold more sections than that can name; and
// a file far larger than any sound one is refused before it is read.
#include <gtest/gtest.h>

#include <filesystem>

#include "screens/slots/FilesScreen.h"
#include "storage/SlotFile.h"
#include "support/Session.h"

namespace {

// One class of many like sections: sections of one class never clash with
// each other, so each one is a schedule.
ClassTable OneClassWith(std::size_t sections) {
  ClassRecord c{"BIG1", "Many sections", 3, 0, 1, {}};
  c.Sections.assign(sections, SectionRecord{"", "1", 8.0, 8.50, 0x01});
  ClassTable t;
  t.Classes.push_back(std::move(c));
  return t;
}

void RestoreSlotOne(Session& s) {
  s.keys.Type("1\r").Type(" ");
  SlotDescriptions slots;
  ListSlots(s.con, s.st, slots);
  RestoreSlot(s.con, s.st, slots);
}

}  // namespace

TEST(SlotLimits, AClassWithAsManySectionsAsAScheduleCanNameIsRestored) {
  Session s;
  const Result<> written = WriteSlotFile(SlotPath(s.st.WorkDir, 1), "Big", OneClassWith(MaxSections));
  ASSERT_TRUE(written) << written.Reason();
  RestoreSlotOne(s);
  ASSERT_EQ(s.st.Classes.ClassCount(), 1);
  EXPECT_EQ(s.st.Classes.Class(1).Sections.size(), MaxSections);
  EXPECT_NE(s.Text().find("Schedule restored."), std::string::npos) << s.Text();
}

TEST(SlotLimits, OneSectionMoreIsReportedAndChangesNothing) {
  Session s;
  const Result<> written = WriteSlotFile(SlotPath(s.st.WorkDir, 1), "Too big", OneClassWith(MaxSections + 1));
  ASSERT_TRUE(written) << written.Reason();
  s.st.Classes = OneClassWith(2);
  s.st.DataModified = true;
  RestoreSlotOne(s);
  EXPECT_EQ(s.st.Classes.Classes, OneClassWith(2).Classes);
  EXPECT_TRUE(s.st.DataModified);
  EXPECT_NE(s.Text().find("Nothing changed: a class holds more than 65535 sections."), std::string::npos) << s.Text();
}

TEST(SlotLimits, AFileLargerThanAnySoundOneIsRefusedUnread) {
  Session s;
  const auto path = SlotPath(s.st.WorkDir, 1);
  const Result<> written = WriteSlotFile(path, "Huge", OneClassWith(1));
  ASSERT_TRUE(written) << written.Reason();
  // Sparse: it takes no room on the disk.
  std::filesystem::resize_file(path, std::uintmax_t{1} << 34);
  s.st.Classes = OneClassWith(2);
  RestoreSlotOne(s);
  EXPECT_EQ(s.st.Classes.Classes, OneClassWith(2).Classes);
  EXPECT_NE(s.Text().find("Nothing changed: SCHED0.DAT is too large for a slot file."), std::string::npos) << s.Text();
}
