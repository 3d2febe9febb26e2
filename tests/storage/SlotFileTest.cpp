#include <gtest/gtest.h>

#include "storage/SlotFile.h"
#include "support/SlotTestSupport.h"

namespace {

// Two classes: the first with two sections (8:00-12:00 MWF, 12:00-17:00 TU),
// the second optional and without sections.
ClassTable SmallSet() {
  ClassTable t;
  ClassRecord a;
  a.CourseCode = "CS101";
  a.ClassName = "Intro";
  a.Credits = 3;
  a.Sections = {{"Lec", "01", 8.0, 12.0, 0x15}, {"Lab", "2", 12.0, 17.0, 0x02}};
  ClassRecord b;
  b.CourseCode = "MA20";
  b.ClassName = "Calc";
  b.Credits = 4;
  b.Optional = 1;
  t.Classes = {a, b};
  return t;
}

Bytes SmallSetFile(const Bytes& link1 = LinkOn, const Bytes& link2 = LinkOn) {
  Bytes c1 = ClassBytesOf("CS101", "Intro", 3, 0, true);
  std::copy(link1.begin(), link1.end(), c1.begin() + 56);
  std::copy(link2.begin(), link2.end(), c1.begin() + 60);
  Bytes s1 = SectionBytesOf("Lec", "01", Real8, Real12, 0x15, true);
  std::copy(link2.begin(), link2.end(), s1.begin() + 39);
  return Cat({Header("Fall"), c1, s1, SectionBytesOf("Lab", "2", Real12, Real17, 0x02, false),
              ClassBytesOf("MA20", "Calc", 4, 1, false)});
}

}  // namespace

TEST(SlotFile, SmallSetMatchesHandBuiltBytes) {
  const Bytes expected = SmallSetFile();
  ASSERT_EQ(expected.size(), 51u + 64 + 2 * 43 + 64);
  EXPECT_EQ(EncodeSlotFile("Fall", SmallSet()), expected);
}

TEST(SlotFile, LinksCountOnlyAsZeroOrNotZero) {
  for (const Bytes& link : {LinkOn, Bytes{0x78, 0x56, 0x34, 0x12}, Bytes{0, 0, 0, 0x80}}) {
    auto contents = DecodeSlotFile(SmallSetFile(link, link));
    ASSERT_TRUE(contents) << contents.Reason();
    EXPECT_EQ(contents->Description, "Fall");
    EXPECT_EQ(contents->Classes, SmallSet().Classes);
  }
}

TEST(SlotFile, NamesAndHeaderOnly) {
  EXPECT_EQ(SlotPath("/w", 1), std::filesystem::path("/w/SCHED0.DAT"));
  EXPECT_EQ(SlotPath("/w", 10), std::filesystem::path("/w/SCHED9.DAT"));
  auto contents = DecodeSlotFile(Header(std::string(50, 'x')));
  ASSERT_TRUE(contents) << contents.Reason();
  EXPECT_EQ(contents->Description, std::string(50, 'x'));
  EXPECT_TRUE(contents->Classes.empty());
}

TEST(SlotFile, FiftyClassesFitTheTable) {
  Bytes file = Header("full");
  for (int i = 0; i < MaxClasses; ++i) {
    const Bytes c = ClassBytesOf("C", "N", 1, 0, false);
    file.insert(file.end(), c.begin(), c.end());
  }
  auto contents = DecodeSlotFile(file);
  ASSERT_TRUE(contents) << contents.Reason();
  EXPECT_EQ(contents->Classes.size(), 50u);
}

// Every class and section field at its own offset: two-byte credits, the
// LeftOutPending byte kept as stored, and only FirstSection (offset 60)
// deciding whether section records follow; the CurrentSection link is ignored.
TEST(SlotFile, FieldsAtTheirOffsets) {
  const Bytes noSections = Cat({Str(10, "CS 101"), Str(40, "Name"), {0x2C, 0x01, 1, 0}, {0xAA, 0, 0, 0}, LinkOff});
  const Bytes withSections = Cat({Str(10, "MA 2"), Str(40, "Calc"), {0x05, 0x00, 0, 1}, LinkOff, LinkOn});
  const Bytes full = SectionBytesOf("ABCDEFGHIJKLMNOPQRST", "1234", Real8, Real12, 0x7F, true);
  const Bytes last = SectionBytesOf("", "9", Real12, Real17, 0x01, false);
  auto contents = DecodeSlotFile(Cat({Header("offsets"), noSections, withSections, full, last}));
  ASSERT_TRUE(contents) << contents.Reason();
  ASSERT_EQ(contents->Classes.size(), 2u);

  const ClassRecord& a = contents->Classes[0];
  EXPECT_EQ(a.CourseCode, "CS 101");
  EXPECT_EQ(a.ClassName, "Name");
  EXPECT_EQ(a.Credits, 300);
  EXPECT_EQ(a.Optional, 1);
  EXPECT_EQ(a.LeftOutPending, 0);
  EXPECT_TRUE(a.Sections.empty());
  const ClassRecord& b = contents->Classes[1];
  EXPECT_EQ(b.Credits, 5);
  EXPECT_EQ(b.LeftOutPending, 1);
  EXPECT_EQ(b.Sections, (SectionList{{"ABCDEFGHIJKLMNOPQRST", "1234", 8.0, 12.0, 0x7F}, {"", "9", 12.0, 17.0, 0x01}}));

  ClassTable table;
  table.Classes = contents->Classes;
  const Bytes again = EncodeSlotFile("offsets", table);
  ASSERT_EQ(again.size(), 51u + 2 * 64 + 2 * 43);
  EXPECT_EQ(again[51 + 52], 0x2C);
  EXPECT_EQ(again[51 + 53], 0x01);
  EXPECT_EQ(again[51 + 55], 0);  // stored and written back unchanged
  EXPECT_EQ(Bytes(again.begin() + 51 + 60, again.begin() + 51 + 64), LinkOff);
  EXPECT_EQ(Bytes(again.begin() + 115 + 60, again.begin() + 115 + 64), LinkOn);
  EXPECT_EQ(Bytes(again.begin() + 179, again.end()), Cat({full, last}));
}

// The Optional byte means optional only when it is 1; any other byte (a file
// written elsewhere) means compulsory and is written back as it was read.
TEST(SlotFile, OptionalOnlyWhenTheByteIsOne) {
  for (const int storedByte : {0, 1, 2, 0x80, 0xFF}) {
    const auto stored = static_cast<std::uint8_t>(storedByte);
    const Bytes file = Cat({Header("odd"), ClassBytesOf("C1", "N", 3, stored, false)});
    auto contents = DecodeSlotFile(file);
    ASSERT_TRUE(contents) << contents.Reason();
    ClassTable table;
    table.Classes = contents->Classes;
    EXPECT_EQ(table.Class(1).Optional, stored == 1) << int{stored};
    EXPECT_EQ(EncodeSlotFile("odd", table), file) << int{stored};
    // Made optional, the byte is 1; made compulsory again, it is as read.
    table.Class(1).Optional = true;
    EXPECT_EQ(EncodeSlotFile("odd", table)[51 + 54], 1) << int{stored};
    table.Class(1).Optional = false;
    EXPECT_EQ(EncodeSlotFile("odd", table)[51 + 54], stored == 1 ? 0 : stored) << int{stored};
  }
}

// Character 31 is typed (Ctrl+_) and kept through a save and a restore,
// unlike the control characters below it.
TEST(SlotFile, TypedCharacterThirtyOneIsKept) {
  const Bytes file = Cat({Header("a\x1f"
                                 "b"),
                          ClassBytesOf("C\x1f",
                                       "N\x1e"
                                       "x",
                                       3, 0, false)});
  auto contents = DecodeSlotFile(file);
  ASSERT_TRUE(contents) << contents.Reason();
  EXPECT_EQ(contents->Description,
            "a\x1f"
            "b");
  EXPECT_EQ(contents->Classes.at(0).CourseCode, "C\x1f");
  EXPECT_EQ(contents->Classes.at(0).ClassName, "N x");
}
