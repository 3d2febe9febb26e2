/*
 * Checks the slot directory, the Files menu and the restore against slot files written into a
 * session's folder. A test writes the files, queues the keys, runs the screen code and then reads
 * back the screen rows, the class table and DataModified. Slot k lives in SCHED(k-1).DAT, so slot
 * 10 is SCHED9.DAT. ListSlots must run before RestoreSlot, which takes the descriptions it filled
 * in, and the expected rows rely on that order: slots on rows 1 to 10, the prompt on 12, the
 * outcome on 13. A restore that is refused or fails must leave both the table and the flag as they
 * were.
 */
#include <gtest/gtest.h>

#include "screens/slots/FilesScreen.h"
#include "support/Session.h"
#include "support/SlotTestSupport.h"

namespace {

const std::string Dots(50, '.');

// Stands for the classes in memory before a restore. The tests build it a second time to compare
// against, so it must give equal tables for equal codes.
ClassTable OneClass(const std::string& code) {
  ClassTable t;
  ClassRecord c;
  c.CourseCode = code;
  c.ClassName = "Kept";
  c.Sections = {{"R1", "1", 9.0, 10.0, 0x01}};
  t.Classes = {c};
  return t;
}

Bytes ClassFile(const std::string& description, const std::string& code) {
  // The last argument says whether a section record follows. With false the class ends the file,
  // so this is a complete slot file of one class without sections.
  return Cat({Header(description), ClassBytesOf(code, "Name", 3, 0, false)});
}

// Lists the slots, then restores with the given answer; the message is on row 13.
void Restore(Session& s, const std::string& answer) {
  SlotDescriptions slots;
  s.con.ClearWindow();
  ListSlots(s.con, s.st, slots);
  // The first part answers the slot prompt and the "x" dismisses the message. Tests that expect no
  // keys left rely on both being consumed.
  s.keys.Type(answer + "\r").Type("x");
  RestoreSlot(s.con, s.st, slots);
}

}  // namespace

TEST(FilesScreen, DirectoryOfAnEmptyFolderIsTenLinesOfDots) {
  Session s;
  // "x" is no menu choice and must be passed over without leaving the menu; "0" then leaves it.
  s.keys.Type("x0");
  FilesMenu(s.con, s.st);
  EXPECT_EQ(s.Row(1), "************** FILES **************");
  // The title pushes slot k down to row 1 + k, and numbers below 10 are padded to two places so
  // the colons line up.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(s.Row(1 + k), (k < 10 ? " " : "") + std::to_string(k) + ":  " + Dots);
  EXPECT_EQ(s.Row(12), "");
  EXPECT_EQ(s.Row(13), "[1]. Restore schedule.");
  EXPECT_EQ(s.Row(14), "[2]. Save current schedule.");
  EXPECT_EQ(s.Row(15), "[0]. Back to main menu.");
  EXPECT_EQ(s.Row(16), "");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(FilesScreen, DirectoryShowsDescriptionsFromTheHeaderOnly) {
  Session s;
  // Only the header counts: what follows may be cut short.
  WriteBytes(s.dir.Path() / "SCHED0.DAT", Cat({Header("Spring term"), Bytes(10, 0xEE)}));
  // An empty description still counts as a present file, unlike a missing one, which shows dots.
  WriteBytes(s.dir.Path() / "SCHED1.DAT", Header(""));
  WriteBytes(s.dir.Path() / "SCHED2.DAT", Bytes(20, 0));
  // A directory under a slot's name is not a slot file, so slot 4 is listed as missing.
  std::filesystem::create_directory(s.dir.Path() / "SCHED3.DAT");
  WriteBytes(s.dir.Path() / "SCHED9.DAT", Header(std::string(50, 'Z')));
  SlotDescriptions slots;
  ListSlots(s.con, s.st, slots);
  EXPECT_EQ(s.Row(1), " 1:  Spring term");
  EXPECT_EQ(s.Row(2), " 2:");
  EXPECT_EQ(s.Row(3), " 3:  (damaged: the description header is cut short)");
  EXPECT_EQ(s.Row(4), " 4:  " + Dots);
  EXPECT_EQ(s.Row(10), "10:  " + std::string(50, 'Z'));
  EXPECT_EQ(slots[0].Description, "Spring term");
  EXPECT_EQ(slots[1].State, SlotState::Present);
  EXPECT_EQ(slots[3].State, SlotState::Missing);
}

TEST(FilesScreen, RestoreReplacesTheClassesFromTheChosenSlot) {
  struct Case {
    // "05" shows that a leading zero is accepted: it means slot 5, hence SCHED4.DAT.
    std::string answer;
    std::string file;
  } cases[] = {{"10", "SCHED9.DAT"}, {"05", "SCHED4.DAT"}, {"1", "SCHED0.DAT"}};
  for (const Case& c : cases) {
    Session s;
    // Every slot is filled first, so a wrong mapping from number to file would restore "WRONG"
    // instead of just finding nothing.
    for (int k = 1; k <= 10; ++k) WriteBytes(SlotPath(s.st.WorkDir, k), ClassFile("slot", "WRONG"));
    WriteBytes(s.dir.Path() / c.file, ClassFile("slot", "RIGHT"));
    s.st.Classes = OneClass("OLD");
    // Set beforehand so that the false expected below can only come from the restore.
    s.st.DataModified = true;
    Restore(s, c.answer);
    EXPECT_EQ(s.Row(12), "Enter number of slot you want to RESTORE: " + c.answer) << c.answer;
    EXPECT_EQ(s.Row(13), "Schedule restored.") << c.answer;
    ASSERT_EQ(s.st.Classes.ClassCount(), 1) << c.answer;
    EXPECT_EQ(s.st.Classes.Class(1).CourseCode, "RIGHT") << c.answer;
    EXPECT_FALSE(s.st.DataModified);
    EXPECT_EQ(s.keys.KeysLeft(), 0u);
  }
}

TEST(FilesScreen, RestoreRefusals) {
  // "0", "00" and "11" are out of range, "" is a bare Enter, slot 2 has an empty description and
  // slot 3 has no file.
  for (const std::string answer : {"0", "11", "", "2", "3", "00"}) {
    Session s;
    WriteBytes(s.dir.Path() / "SCHED0.DAT", ClassFile("good", "NEW"));
    WriteBytes(s.dir.Path() / "SCHED1.DAT", ClassFile("", "NEW"));  // empty description
    s.st.Classes = OneClass("OLD");
    s.st.DataModified = true;
    Restore(s, answer);
    EXPECT_EQ(s.Row(13), "Operation aborted.") << answer;
    EXPECT_EQ(s.st.Classes.Classes, OneClass("OLD").Classes) << answer;
    EXPECT_TRUE(s.st.DataModified) << answer;
    EXPECT_EQ(s.keys.KeysLeft(), 0u);
  }
}

TEST(FilesScreen, HeaderOnlyRestoresAnEmptySet) {
  Session s;
  // A header with no class records behind it is a sound file: the old class goes and nothing
  // replaces it.
  WriteBytes(s.dir.Path() / "SCHED0.DAT", Header("nothing yet"));
  s.st.Classes = OneClass("OLD");
  Restore(s, "1");
  EXPECT_EQ(s.Row(13), "Schedule restored.");
  EXPECT_EQ(s.st.Classes.ClassCount(), 0);
}

TEST(FilesScreen, DamagedFileChangesNothingAndSaysWhy) {
  const Bytes good = ClassBytesOf("CS", "Name", 3, 0, true);
  const Bytes section = SectionBytesOf("R", "1", Real8, Real12, 1, false);
  // Takes the bytes by value, so good and section stay intact for the other cases. The offsets
  // used below hit length bytes: 0 and 11 in a class (code up to 10, name up to 40 characters), 0
  // and 21 in a section (text up to 20, number up to 4). Offset 39 of a section is the flag that
  // another one follows.
  auto withByte = [](Bytes b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
  };
  Bytes tooMany = Header("many");
  // One class more than the 50 a file may hold, each one sound in itself, so only the count can be
  // refused.
  for (int i = 0; i < 51; ++i) {
    const Bytes c = ClassBytesOf("C", "N", 1, 0, false);
    tooMany.insert(tooMany.end(), c.begin(), c.end());
  }
  const Bytes badTime = SectionBytesOf("R", "1", Bytes{0x85, 0, 0, 0, 0, 0x40}, Real12, 1, false);  // 24.0
  struct Case {
    const char* what;
    Bytes file;
    // The bare reason; the check below adds "Nothing changed: " in front and the full stop behind.
    std::string reason;
  } cases[] = {
      {"empty file", {}, "the description header is cut short"},
      {"short header", Bytes(50, 1), "the description header is cut short"},
      {"long description", withByte(Header("d"), 0, 51), "the description is longer than 50 characters"},
      {"short class", Cat({Header("d"), Bytes(good.begin(), good.end() - 1)}), "a class record is cut short"},
      {"short section", Cat({Header("d"), good, Bytes(section.begin(), section.end() - 1)}),
       "a section record is cut short"},
      {"missing section", Cat({Header("d"), good}), "a section record is cut short"},
      {"next after last", Cat({Header("d"), good, withByte(section, 39, 1)}), "a section record is cut short"},
      {"too many classes", tooMany, "the file holds more than 50 classes"},
      {"long code", Cat({Header("d"), withByte(good, 0, 11), section}),
       "a class record holds a text longer than its field"},
      {"long name", Cat({Header("d"), withByte(good, 11, 41), section}),
       "a class record holds a text longer than its field"},
      {"long schedule text", Cat({Header("d"), good, withByte(section, 0, 21)}),
       "a section record holds a text longer than its field"},
      {"long section number", Cat({Header("d"), good, withByte(section, 21, 5)}),
       "a section record holds a text longer than its field"},
      {"impossible time", Cat({Header("d"), good, badTime}), "a section record holds a time that is not a time of day"},
  };
  for (const Case& c : cases) {
    Session s;
    WriteBytes(s.dir.Path() / "SCHED6.DAT", c.file);
    s.st.Classes = OneClass("OLD");
    s.st.DataModified = true;
    // A slot with a damaged header can still be chosen: the answer is the reason, not "Operation
    // aborted." as for an empty or missing slot.
    Restore(s, "7");
    EXPECT_EQ(s.Row(13), "Nothing changed: " + c.reason + ".") << c.what;
    // The message has to fit on one 80-column row. The longest here, for the impossible time,
    // takes 17 + 55 + 1 = 73.
    EXPECT_LE(s.Row(13).size(), 80u) << c.what;
    EXPECT_EQ(s.st.Classes.Classes, OneClass("OLD").Classes) << c.what;
    EXPECT_TRUE(s.st.DataModified) << c.what;
    EXPECT_EQ(s.keys.KeysLeft(), 0u) << c.what;
  }
}

TEST(FilesScreen, FileThatVanishedAfterTheDirectory) {
  Session s;
  WriteBytes(s.dir.Path() / "SCHED2.DAT", ClassFile("here", "NEW"));
  s.st.Classes = OneClass("OLD");
  SlotDescriptions slots;
  ListSlots(s.con, s.st, slots);
  // Removed between listing and restoring, so the descriptions still call slot 3 present and the
  // restore itself has to notice.
  std::filesystem::remove(s.dir.Path() / "SCHED2.DAT");
  s.keys.Type("3\rx");
  RestoreSlot(s.con, s.st, slots);
  EXPECT_EQ(s.Row(13), "Nothing changed: SCHED2.DAT is no longer there.");
  EXPECT_EQ(s.st.Classes.Classes, OneClass("OLD").Classes);
}

TEST(FilesScreen, FileThatCannotBeReadIsNamedAndTheUnsavedClassesStay) {
  Session s;
  // On Linux this opens but reading from its start fails with an input/output error, because
  // nothing is mapped at address 0. That gives a read failure that does not depend on file
  // permissions.
  std::filesystem::create_symlink("/proc/self/mem", s.dir.Path() / "SCHED2.DAT");
  s.st.Classes = OneClass("OLD");
  s.st.DataModified = true;
  Restore(s, "3");
  EXPECT_EQ(s.Row(3), " 3:  (damaged: cannot read it: Input/output error)");
  EXPECT_EQ(s.Row(13), "Nothing changed: cannot read SCHED2.DAT: Input/output error.");
  EXPECT_EQ(s.st.Classes.Classes, OneClass("OLD").Classes);
  EXPECT_TRUE(s.st.DataModified);
}

// Control characters inside the texts of a slot file neither act on the
// screen (no bell, no backspace, no line end) nor reach an output file: they
// are read as blanks.
TEST(FilesScreen, ControlCharactersInAFileAreReadAsBlanks) {
  Session s;
  // Six control characters between A and B, so six blanks are expected: each is replaced, none is
  // dropped.
  const std::string controls = "A\a\b\r\n\t\fB";
  const Bytes file = Cat({Header("Fall" + controls), ClassBytesOf("C\aS", "Name" + controls, 3, 0, true),
                          SectionBytesOf("Room\r\n1", "1\b", Real8, Real12, 0x01, false)});
  WriteBytes(s.dir.Path() / "SCHED0.DAT", file);
  s.keys.Type("x0");
  FilesMenu(s.con, s.st);
  EXPECT_EQ(s.Row(2), " 1:  FallA      B");
  // Slot 2 still in its place shows that the carriage return and line feed in slot 1's description
  // did not move the cursor.
  EXPECT_EQ(s.Row(3), " 2:  " + Dots);
  EXPECT_EQ(s.keys.Beeps(), 0);

  Restore(s, "1");
  ASSERT_EQ(s.st.Classes.ClassCount(), 1);
  const ClassRecord& c = s.st.Classes.Class(1);
  EXPECT_EQ(c.CourseCode, "C S");
  EXPECT_EQ(c.ClassName, "NameA      B");
  EXPECT_EQ(c.Sections.at(0).ScheduleText, "Room  1");
  // The blank that replaces a trailing control character is kept, not trimmed.
  EXPECT_EQ(c.Sections.at(0).SectionNumber, "1 ");
}

// A slot saved with further meetings is listed like any other; when its
// companion file no longer fits the slot file, the restore keeps the slot's
// own records and says on a line of its own what it left out.
TEST(FilesScreen, ACompanionThatDoesNotFitIsNamedBelowTheRestore) {
  Session s;
  ClassTable t = OneClass("TWICE");
  t.Classes[0].Sections[0].MoreMeetings = {{"R2", 14.0, 15.0, 0x08}};
  ASSERT_TRUE(WriteSlotFile(SlotPath(s.st.WorkDir, 1), "Meets twice", t));
  Restore(s, "1");
  EXPECT_EQ(s.Row(1), " 1:  Meets twice");
  EXPECT_EQ(s.Row(13), "Schedule restored.");
  EXPECT_EQ(s.Row(14), "");
  // Plain equality works after the trip through the file because the times are whole numbers;
  // fractions such as 8.30 would need a tolerance.
  EXPECT_EQ(s.st.Classes.Classes, t.Classes);

  // Only the .DAT file is replaced; the .MTG file of the first save stays behind and no longer
  // belongs to it.
  WriteBytes(SlotPath(s.st.WorkDir, 1), ClassFile("Meets twice", "TWICE"));  // written again elsewhere
  Restore(s, "1");
  EXPECT_EQ(s.Row(13), "Schedule restored.");
  EXPECT_EQ(s.Row(14), "Meetings and links not restored: SCHED0.MTG was saved with another SCHED0.DAT.");
  ASSERT_EQ(s.st.Classes.ClassCount(), 1);
  // The new slot file has no sections, so an empty list shows that nothing of the old companion
  // was mixed in.
  EXPECT_TRUE(s.st.Classes.Class(1).Sections.empty());
}
