/*
 * Checks the printed form of a schedule: the class list with its credit total, the heading, the
 * timetable grid and the conversion of its box characters to UTF-8. Two fixtures supply the
 * tables, one with single meetings and one with sections that meet several times, and the tests
 * compare whole texts or chosen rows with them. Drawing a timetable can lower the end hour in the
 * display settings passed in, so those settings are state that carries over between calls. The
 * last tests compare a reused ScheduleWriter with the single-use functions byte for byte.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Cp437.h"
#include "formats/ScheduleFormats.h"
#include "support/Records.h"

namespace {

// One bit per day with Monday lowest: 0x15 sets bits 0, 2 and 4 for Monday, Wednesday and Friday,
// and 0x20 sets bit 5 for Saturday.
constexpr DaySet MWF = 0x15, TUTH = 0x0A, SA = 0x20, MW = 0x05;

// Four classes: one on MWF, one with a ten-character code and a long
// schedule text on TUTH, one left out of the schedule, one on Saturday.
struct Fixture {
  ClassTable table;
  std::vector<std::uint16_t> picks{0, 1, NoSection, 0};
  Fixture() {
    AppendClass(table,
                Class("MATH 101", {Section(9.00, 9.50, MWF, "02", "A17")}, {.Name = "Calculus I", .Credits = 4}));
    AppendClass(table, Class("COMPSCI101",
                             {Section(8.00, 8.50, MWF, "9", "X"), Section(9.55, 10.45, TUTH, "1", "LONGSCHEDULETEXT1")},
                             {.Name = "Intro to Programming", .Credits = 3}));
    AppendClass(table, Class("ART 1", {Section(13.00, 14.00, MW, "1", "B2")}, {.Name = "Drawing", .Credits = 2}));
    AppendClass(table, Class("PE 5", {Section(8.00, 8.50, SA, "3", "")}, {.Name = "Swimming", .Credits = 1}));
  }
  // Builds the record from picks at the time of the call, so a test can change picks and ask
  // again.
  ScheduleRecord Schedule() const { return ScheduleRecord(picks); }
};

// Takes the settings by reference because WriteTimetable may change GraphEnd and callers check the
// value afterwards. The text comes back in code page 437, one byte per character; tests that
// compare readable box drawings pass it through Cp437ToUtf8 first.
std::string Timetable(const ClassTable& table, ScheduleRecord schedule, std::uint8_t lastDay, DisplaySettings& d,
                      int rows) {
  StringOutput out;
  Preferences prefs;
  prefs.LastDay = lastDay;
  WriteTimetable(out, schedule, table, prefs, d, rows);
  return out.Text();
}

// Drops the line ends, and a newline at the very end adds no empty entry, so the size is the
// number of printed lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ScheduleList, ClassAndSectionLinesAndTotal) {
  Fixture f;
  StringOutput out;
  WriteScheduleList(out, f.Schedule(), f.table);
  EXPECT_EQ(out.Text(),
            "    MATH 101    Calculus I\n"
            "             02       A17  MWF  09:00 AM - 09:50 AM\n"
            "  COMPSCI101    Intro to Programming\n"
            "              1LONGSCHEDULETEXT1 TUTH  09:55 AM - 10:45 AM\n"
            "        PE 5    Swimming\n"
            "              3             SA  08:00 AM - 08:50 AM\n"
            "\n"
            "Total credits: 8\n"
            "\n");
}

TEST(ScheduleList, NoSectionsGivesOnlyTheTotal) {
  Fixture f;
  const std::vector<std::uint16_t> none(4, NoSection);
  StringOutput out;
  WriteScheduleList(out, ScheduleRecord(none), f.table);
  // Even an empty schedule keeps the blank line before the total and the one after it.
  EXPECT_EQ(out.Text(), "\nTotal credits: 0\n\n");
}

// A day text longer than its five columns pushes the times right; a class of
// 0 credits is listed and adds nothing.
TEST(ScheduleList, LongDayTextAndNoCredits) {
  ClassTable table;
  // 0x1F sets all five weekdays, which print as the seven letters MTUWTHF and so move the times
  // two columns to the right.
  AppendClass(table, Class("LAB", {Section(13.00, 13.50, 0x1F, "1", "L")}, {.Name = "Workshop", .Credits = 0}));
  AppendClass(table, Class("MATH 101", {Section(9.00, 9.50, MWF, "02", "A17")}, {.Name = "Calculus I", .Credits = 4}));
  const std::vector<std::uint16_t> picks{0, 0};
  StringOutput out;
  WriteScheduleList(out, ScheduleRecord(picks), table);
  EXPECT_EQ(out.Text(),
            "         LAB    Workshop\n"
            "              1         LMTUWTHF  01:00 PM - 01:50 PM\n"
            "    MATH 101    Calculus I\n"
            "             02       A17  MWF  09:00 AM - 09:50 AM\n"
            "\n"
            "Total credits: 4\n"
            "\n");
}

// A lecture that also meets for a tutorial and a lab, and a class whose
// section meets on Monday and on Saturday.
struct MeetingsFixture {
  ClassTable table;
  // Both classes have just one section, so their further meetings come along with pick 0.
  std::vector<std::uint16_t> picks{0, 0};
  MeetingsFixture() {
    SectionRecord lecture = Section(11.00, 11.50, MW, "A3", "R12");
    // The tutorial ends at 12:20 PM so that it reaches one half-hour row further than the lecture.
    // The 15 characters of the lab's text overflow the 10 text columns.
    lecture.MoreMeetings = {{"TUT", 11.00, 12.20, TUTH}, {"LONGLABROOMTEXT", 14.00, 15.50, Fri}};
    AppendClass(table, Class("FR 211", {lecture}, {.Name = "French", .Credits = 3}));
    SectionRecord lab = Section(8.00, 8.50, Mon, "1", "L1");
    // The empty text leaves the text columns blank, and Saturday falls outside a five-day grid.
    lab.MoreMeetings = {{"", 9.00, 11.50, Sat}};
    AppendClass(table, Class("CHEM 1", {lab}, {.Name = "Chemistry", .Credits = 4}));
  }
  ScheduleRecord Schedule() const { return ScheduleRecord(picks); }
};

// Each further meeting takes a line of its own under its section, in the
// section line's columns with the number's blank; a long text shifts only
// its own line.
TEST(ScheduleList, FurtherMeetingsBelowTheirSection) {
  MeetingsFixture f;
  StringOutput out;
  WriteScheduleList(out, f.Schedule(), f.table);
  // The total is 3 + 4 = 7: credits count once per class, however many meetings its section has.
  EXPECT_EQ(out.Text(),
            "      FR 211    French\n"
            "             A3       R12   MW  11:00 AM - 11:50 AM\n"
            "                      TUT TUTH  11:00 AM - 12:20 PM\n"
            "               LONGLABROOMTEXT    F  02:00 PM - 03:50 PM\n"
            "      CHEM 1    Chemistry\n"
            "              1        L1    M  08:00 AM - 08:50 AM\n"
            "                            SA  09:00 AM - 11:50 AM\n"
            "\n"
            "Total credits: 7\n"
            "\n");
}

// Given the preferences, the list names the days met that the timetable
// leaves out, in one line under the sections; with weekends taken into
// account, or met on weekdays only, it writes nothing more.
TEST(ScheduleList, WeekendMeetingsTheTimetableLeavesOut) {
  struct Case {
    DaySet extraDays;
    std::uint8_t lastDay;
    std::string note;
  };
  // The days replace CHEM 1's Saturday meeting. With lastDay 5 the grid still ends on Friday, so
  // even then a weekend day is named. The Friday case shows that a further meeting alone does not
  // bring up the note.
  const std::vector<Case> cases = {
      {Sat, 4, "  meets on SA: not shown in the timetable\n"},
      {Sat | Sun, 4, "  meets on SASU: not shown in the timetable\n"},
      {Sun, 5, "  meets on SU: not shown in the timetable\n"},  // anything but 6 draws five days
      {Sat | Sun, 6, ""},
      {Fri, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("days " + std::to_string(c.extraDays) + " lastDay " + std::to_string(c.lastDay));
    MeetingsFixture f;
    // Class() counts from 1, so this is CHEM 1, the second class, while Sections and MoreMeetings
    // count from 0.
    f.table.Class(2).Sections[0].MoreMeetings[0].Days = c.extraDays;
    Preferences prefs;
    prefs.LastDay = c.lastDay;
    StringOutput with, without;
    WriteScheduleList(with, f.Schedule(), f.table, prefs);
    // The list written without preferences is the baseline: the note may only be added to it, with
    // no other byte changed.
    WriteScheduleList(without, f.Schedule(), f.table);
    const std::string tail = "\nTotal credits: 7\n\n";
    ASSERT_TRUE(without.Text().ends_with(tail));
    std::string expected = without.Text();
    // Puts the note directly after the last section line, ahead of the blank line that opens the
    // tail. An empty note leaves the text unchanged.
    expected.insert(expected.size() - tail.size(), c.note);
    EXPECT_EQ(with.Text(), expected);
  }
  // A weekend section of its own, without further meetings, is named as well;
  // a class left out of the schedule is not.
  Fixture plain;
  Preferences prefs;
  StringOutput out;
  WriteScheduleList(out, plain.Schedule(), plain.table, prefs);
  // The default preferences draw five days, so PE 5 on Saturday is named. The search text spans
  // the line breaks to pin the note between the last section and the total.
  EXPECT_NE(out.Text().find("08:50 AM\n  meets on SA: not shown in the timetable\n\nTotal"), std::string::npos);
  // PE 5 is the fixture's only weekend class, so dropping it must drop the note as well.
  plain.picks[3] = NoSection;
  StringOutput left;
  WriteScheduleList(left, plain.Schedule(), plain.table, prefs);
  EXPECT_EQ(left.Text().find("meets on"), std::string::npos);
}

TEST(ScheduleHeading, TwoColumnNumbersThatWiden) {
  // Both numbers are padded with a blank to two columns, and a longer number takes the room it
  // needs instead of being cut.
  EXPECT_EQ(ScheduleHeading(1, 3), "SCHEDULE # 1 OF  3 :");
  EXPECT_EQ(ScheduleHeading(10, 123456), "SCHEDULE #10 OF 123456 :");
}

TEST(Timetable, FiveDayDefaultRangeOn25Rows) {
  Fixture f;
  DisplaySettings d;
  const std::string text = Timetable(f.table, f.Schedule(), 4, d, 25);
  // Checks the raw bytes before conversion: after eight blanks come the upper left corner and a
  // horizontal line in code page 437.
  EXPECT_EQ(text.substr(8, 2), "\xDA\xC4");
  // Nine hours on 25 rows give a row per half hour, 19 in all with the closing 5 PM row. A cell
  // holds nine characters, so COMPSCI101 loses its last one. Its section runs from 09:55 AM to
  // 10:45 AM and fills the 10:00 and 10:30 rows. PE 5 is missing because Saturday is not drawn.
  EXPECT_EQ(Cp437ToUtf8(text),
            "        ┌─────────┬─────────┬─────────┬─────────┬─────────┐\n"
            "  TIME  │  MONDAY │ TUESDAY │WEDNESDAY│ THURSDAY│  FRIDAY │\n"
            "┌───────┼─────────┼─────────┼─────────┼─────────┼─────────┤\n"
            "│  8 AM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  9 AM │MATH 101 │         │MATH 101 │         │MATH 101 │\n"
            "│       │MATH 101 │         │MATH 101 │         │MATH 101 │\n"
            "│ 10 AM │         │COMPSCI10│         │COMPSCI10│         │\n"
            "│       │         │COMPSCI10│         │COMPSCI10│         │\n"
            "│ 11 AM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│ 12 PM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  1 PM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  2 PM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  3 PM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  4 PM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  5 PM │         │         │         │         │         │\n"
            "└───────┴─────────┴─────────┴─────────┴─────────┴─────────┘\n");
  // A range of nine hours fits, so the end hour is not lowered.
  EXPECT_EQ(d.GraphEnd, 17.0);
}

TEST(Timetable, SevenDayRangeHittingTheCapStaysLowered) {
  Fixture f;
  DisplaySettings d;
  // From 4 AM to 11 PM is 19 hours, one more than the 18 hours that fit. The end is lowered to 4 +
  // 18 = 22, which gives 19 hourly rows from 4 AM to 10 PM.
  d.GraphStart = 4.0;
  d.GraphEnd = 23.0;
  const std::string golden =
      "        ┌─────────┬─────────┬─────────┬─────────┬─────────┬─────────┬─────────┐\n"
      "  TIME  │  MONDAY │ TUESDAY │WEDNESDAY│ THURSDAY│  FRIDAY │ SATURDAY│ SUNDAY  │\n"
      "┌───────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┤\n"
      "│  4 AM │         │         │         │         │         │         │         │\n"
      "│  5 AM │         │         │         │         │         │         │         │\n"
      "│  6 AM │         │         │         │         │         │         │         │\n"
      "│  7 AM │         │         │         │         │         │         │         │\n"
      "│  8 AM │         │         │         │         │         │PE 5     │         │\n"
      "│  9 AM │MATH 101 │         │MATH 101 │         │MATH 101 │         │         │\n"
      "│ 10 AM │         │COMPSCI10│         │COMPSCI10│         │         │         │\n"
      "│ 11 AM │         │         │         │         │         │         │         │\n"
      "│ 12 PM │         │         │         │         │         │         │         │\n"
      "│  1 PM │         │         │         │         │         │         │         │\n"
      "│  2 PM │         │         │         │         │         │         │         │\n"
      "│  3 PM │         │         │         │         │         │         │         │\n"
      "│  4 PM │         │         │         │         │         │         │         │\n"
      "│  5 PM │         │         │         │         │         │         │         │\n"
      "│  6 PM │         │         │         │         │         │         │         │\n"
      "│  7 PM │         │         │         │         │         │         │         │\n"
      "│  8 PM │         │         │         │         │         │         │         │\n"
      "│  9 PM │         │         │         │         │         │         │         │\n"
      "│ 10 PM │         │         │         │         │         │         │         │\n"
      "└───────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┘\n";
  EXPECT_EQ(Cp437ToUtf8(Timetable(f.table, f.Schedule(), 6, d, 25)), golden);
  EXPECT_EQ(d.GraphEnd, 22.0);
  // Draws again with the same settings, now ending at 22. The span is exactly 18 hours, so the end
  // must not be lowered a second time and the picture must stay the same.
  EXPECT_EQ(Cp437ToUtf8(Timetable(f.table, f.Schedule(), 6, d, 25)), golden);
  EXPECT_EQ(d.GraphEnd, 22.0);
}

// Every meeting of a section is drawn on its own days at its own times; a
// meeting on a day beyond the drawn ones leaves the grid as it was.
TEST(Timetable, EveryMeetingOfEverySection) {
  MeetingsFixture f;
  DisplaySettings d;
  d.GraphStart = 8.00;
  d.GraphEnd = 16.00;
  // Rows are half an hour apart. The tutorial until 12:20 PM fills the 12:00 row but not the 12:30
  // one, while the lecture on Monday and Wednesday stops after the 11:30 row. CHEM 1's Saturday
  // meeting has no column here.
  EXPECT_EQ(Cp437ToUtf8(Timetable(f.table, f.Schedule(), 4, d, 25)),
            "        ┌─────────┬─────────┬─────────┬─────────┬─────────┐\n"
            "  TIME  │  MONDAY │ TUESDAY │WEDNESDAY│ THURSDAY│  FRIDAY │\n"
            "┌───────┼─────────┼─────────┼─────────┼─────────┼─────────┤\n"
            "│  8 AM │CHEM 1   │         │         │         │         │\n"
            "│       │CHEM 1   │         │         │         │         │\n"
            "│  9 AM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│ 10 AM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│ 11 AM │FR 211   │FR 211   │FR 211   │FR 211   │         │\n"
            "│       │FR 211   │FR 211   │FR 211   │FR 211   │         │\n"
            "│ 12 PM │         │FR 211   │         │FR 211   │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  1 PM │         │         │         │         │         │\n"
            "│       │         │         │         │         │         │\n"
            "│  2 PM │         │         │         │         │FR 211   │\n"
            "│       │         │         │         │         │FR 211   │\n"
            "│  3 PM │         │         │         │         │FR 211   │\n"
            "│       │         │         │         │         │FR 211   │\n"
            "│  4 PM │         │         │         │         │         │\n"
            "└───────┴─────────┴─────────┴─────────┴─────────┴─────────┘\n");
  // Entries 0 to 2 are the header and entry 3 is 8 AM. With two rows an hour, 9 AM is entry 5, 11
  // AM entry 9 and 12 PM entry 11. Only the Saturday column differs from the five-day picture in
  // these rows.
  const auto week = Lines(Cp437ToUtf8(Timetable(f.table, f.Schedule(), 6, d, 25)));
  EXPECT_EQ(week[5], "│  9 AM │         │         │         │         │         │CHEM 1   │         │");
  EXPECT_EQ(week[9], "│ 11 AM │FR 211   │FR 211   │FR 211   │FR 211   │         │CHEM 1   │         │");
  EXPECT_EQ(week[11], "│ 12 PM │         │FR 211   │         │FR 211   │         │         │         │");
}

TEST(Timetable, LaterClassOverwritesTheFirstCharactersOfACell) {
  ClassTable table;
  // The code has nine characters and fills its cell, so whatever a shorter code does not cover
  // stays visible.
  AppendClass(table, Class("LONGCODE1", {Section(9.00, 9.50, MW, "1", "")}, {.Name = "A", .Credits = 1}));
  AppendClass(table, Class("XY", {Section(9.55, 10.45, MW, "1", "")}, {.Name = "B", .Credits = 1}));
  const std::vector<std::uint16_t> picks{0, 0};
  DisplaySettings d;
  d.GraphStart = 9.00;
  d.GraphEnd = 10.00;
  // One hour on 25 rows: 18 rows an hour give a step of 3, raised to 6.
  const auto lines = Lines(Cp437ToUtf8(Timetable(table, ScheduleRecord(picks), 4, d, 25)));
  // Three header lines, eleven rows from 09:00 to 10:00 at six-minute steps with both ends
  // included, and the bottom line.
  ASSERT_EQ(lines.size(), 3u + 11u + 1u);
  EXPECT_EQ(lines[3], "│  9 AM │LONGCODE1│         │LONGCODE1│         │         │");
  EXPECT_EQ(lines[3 + 7], "│       │LONGCODE1│         │LONGCODE1│         │         │");   // 09:42
  // XY comes later in the table and is written over the start of the cell, leaving "NGCODE1" of
  // the earlier code. This row already shows XY, which starts at 09:55, and the next still shows
  // LONGCODE1, which ended at 09:50, so the two share two rows. By 10:00 only XY is left.
  EXPECT_EQ(lines[3 + 8], "│       │XYNGCODE1│         │XYNGCODE1│         │         │");   // 09:48
  EXPECT_EQ(lines[3 + 9], "│       │XYNGCODE1│         │XYNGCODE1│         │         │");   // 09:54
  EXPECT_EQ(lines[3 + 10], "│ 10 AM │XY       │         │XY       │         │         │");  // 10:00
}

// Number of time rows and the labelled hours for a range: checks the step
// rules, the rows falling on multiples of the step, and the open cases.
TEST(Timetable, StepAndRowsForRanges) {
  struct Case {
    ClockTime start, end;
    int screenRows;
    std::uint8_t lastDay;
    std::size_t timeRows;
    std::vector<std::string> firstLabels;  // time labels of the first rows
    ClockTime endAfter;
  };
  // A range gives its minutes divided by the step, plus one row for the closing time: 08:00 to
  // 10:00 at step 6 is 120 / 6 + 1 = 21. Starting at 08:15 with step 30, the first row is 08:30,
  // which leaves 18 rows up to 17:00. A span of 0 hours is stepped like one hour, so 09:00 to
  // 09:30 has 30 / 6 + 1 = 6 rows. When the end lies before the start, no time rows are drawn.
  const std::vector<Case> cases = {
      {8.00, 17.00, 50, 4, 37, {"  8 AM ", "       ", "       ", "       ", "  9 AM "}, 17.00},  // step 15
      {8.15, 17.00, 25, 4, 18, {"       ", "  9 AM "}, 17.00},                                   // first row 08:30
      {8.00, 10.00, 25, 4, 21, {"  8 AM ", "       "}, 10.00},                                   // 60 / 9 = 6
      {8.00, 14.00, 50, 6, 46, {"  8 AM "}, 14.00},                                              // step 8
      {4.00, 22.00, 25, 4, 19, {"  4 AM ", "  5 AM "}, 22.00},                                   // span 18: no cap
      {9.00, 9.30, 25, 4, 6, {"  9 AM ", "       "}, 9.30},                                      // span 0: one hour
      {10.00, 9.00, 25, 4, 0, {}, 9.00},                                                         // end before start
      {9.30, 9.00, 25, 4, 0, {}, 9.00},                                                          // span 0, end before
      {23.00, 1.00, 25, 6, 0, {}, 1.00},                                                         // 22 hours before
  };
  Fixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end) + " on " + std::to_string(c.screenRows));
    DisplaySettings d;
    d.GraphStart = c.start;
    d.GraphEnd = c.end;
    const std::string text = Timetable(f.table, f.Schedule(), c.lastDay, d, c.screenRows);
    const auto lines = Lines(text);
    // The 4 are the three header lines and the bottom line, which are drawn even when there are no
    // time rows.
    ASSERT_EQ(lines.size(), c.timeRows + 4);
    // The time column with its borders takes 9 characters and each day takes 10 with its right
    // border: 9 + 5 * 10 = 59 and 9 + 7 * 10 = 79. This holds for the raw text only, since a box
    // character takes three bytes in UTF-8.
    const std::size_t width = c.lastDay == 6 ? 79 : 59;
    for (const auto& line : lines) EXPECT_EQ(line.size(), width);
    // Skips the three header lines and, in each row, the left border, so that just the seven
    // characters of the time column are compared.
    for (std::size_t i = 0; i < c.firstLabels.size(); ++i) EXPECT_EQ(lines[3 + i].substr(1, 7), c.firstLabels[i]);
    EXPECT_EQ(lines.back().substr(0, 2), "\xC0\xC4");
    // None of these spans is above 18 hours, so the end stays as given, also when it lies before
    // the start.
    EXPECT_EQ(d.GraphEnd, c.endAfter);
  }
}

TEST(Timetable, StepOfEightLabelsOnlyHoursOnTheStep) {
  Fixture f;
  DisplaySettings d;
  d.GraphStart = 8.00;
  d.GraphEnd = 14.00;
  // Rows fall on minutes of the day divisible by 8. 8 AM is minute 480 = 60 * 8 and gets a row,
  // but 9 AM is minute 540, which 8 does not divide, so no row carries its label. That leaves
  // every second hour. Time rows are recognised by the vertical line they begin with, which no
  // header or bottom line has.
  std::vector<std::string> labels;
  for (const auto& line : Lines(Timetable(f.table, f.Schedule(), 4, d, 50)))
    if (line[0] == '\xB3' && line.substr(1, 7) != "       ") labels.push_back(line.substr(1, 7));
  EXPECT_EQ(labels, (std::vector<std::string>{"  8 AM ", " 10 AM ", " 12 PM ", "  2 PM "}));
}

// One writer for many schedules, as a file gets them: its kept section
// texts, ruled lines and buffer give the bytes of a fresh write every time,
// across schedules that take other sections or leave classes out, both day
// counts and a heading between each.
TEST(ScheduleWriter, ManySchedulesGiveTheBytesOfSingleWrites) {
  Fixture f;
  // The last schedule repeats the first, so texts kept from earlier picks are used again after
  // others have come between. Together the four take both sections of COMPSCI101 and leave out a
  // different class in turn.
  const std::vector<std::vector<std::uint16_t>> schedules = {
      {0, 1, NoSection, 0}, {0, 0, 0, NoSection}, {NoSection, 1, 0, 0}, {0, 1, NoSection, 0}};
  // Lives across all passes, as the point is what it keeps from one schedule to the next.
  ScheduleWriter writer(f.table);
  StringOutput kept, fresh;
  // Each side has its own settings, so an end hour changed by one writer cannot reach the other
  // and hide a difference.
  DisplaySettings keptDisplay, freshDisplay;
  std::uint64_t n = 0;
  // Going from five days to seven and back checks that ruled lines kept for one width are not used
  // for the other.
  for (const int lastDay : {4, 6, 4})
    for (const auto& picks : schedules) {
      ++n;
      Preferences prefs;
      prefs.LastDay = static_cast<std::uint8_t>(lastDay);
      const ScheduleRecord schedule(picks);
      writer.Heading(kept, n, 12345);
      writer.List(kept, schedule);
      writer.Timetable(kept, schedule, prefs, keptDisplay, 25);
      // Heading on the writer ends its line itself, while ScheduleHeading returns bare text, hence
      // WriteLine here.
      fresh.WriteLine(ScheduleHeading(n, 12345));
      WriteScheduleList(fresh, schedule, f.table);
      WriteTimetable(fresh, schedule, f.table, prefs, freshDisplay, 25);
    }
  EXPECT_EQ(kept.Text(), fresh.Text());
  // With four schedules a pass, number 9 opens the third pass. Finding it shows that the compared
  // texts really hold the headings and that the number is padded.
  EXPECT_NE(kept.Text().find("SCHEDULE # 9 OF 12345 :\n"), std::string::npos);
}

// The same with further meetings and the note of the days left out: the kept
// texts of a section serve both day counts.
TEST(ScheduleWriter, MeetingsAndWeekendNoteGiveTheBytesOfSingleWrites) {
  MeetingsFixture f;
  const std::vector<std::vector<std::uint16_t>> schedules = {{0, 0}, {NoSection, 0}, {0, NoSection}, {0, 0}};
  ScheduleWriter writer(f.table);
  StringOutput kept, fresh;
  DisplaySettings keptDisplay, freshDisplay;
  for (const int lastDay : {4, 6, 4})
    for (const auto& picks : schedules) {
      Preferences prefs;
      prefs.LastDay = static_cast<std::uint8_t>(lastDay);
      const ScheduleRecord schedule(picks);
      // The note depends on the preferences but the section texts do not, so a note must not end
      // up in the texts kept for a section.
      writer.List(kept, schedule, prefs);
      writer.Timetable(kept, schedule, prefs, keptDisplay, 25);
      WriteScheduleList(fresh, schedule, f.table, prefs);
      WriteTimetable(fresh, schedule, f.table, prefs, freshDisplay, 25);
    }
  EXPECT_EQ(kept.Text(), fresh.Text());
  // Equal texts alone would also pass if both sides had lost the note.
  EXPECT_NE(kept.Text().find("meets on SA"), std::string::npos);
}

// The conversion copies printable ASCII eight bytes at a time: every byte
// value, at every place in and around such a run, gets its own form.
TEST(Cp437ToUtf8, EveryByteAtEveryPlaceOfAnAsciiRun) {
  // Converts a single byte, which is too short for an eight-byte run, so its result can serve as
  // the expected form in the longer texts below.
  auto one = [](unsigned char c) { return Cp437ToUtf8(std::string(1, static_cast<char>(c))); };
  EXPECT_EQ(one('\n'), "\n");
  EXPECT_EQ(one('\t'), "\t");
  EXPECT_EQ(one(0xB3), "│");
  EXPECT_EQ(one(0x7F), "⌂");
  // Newline and tab pass through unchanged, but other control bytes get the glyph of the code
  // page, and a zero byte becomes a blank instead of ending the text.
  EXPECT_EQ(one(0x00), " ");
  EXPECT_EQ(one(0x01), "☺");
  // Twenty bytes hold two full groups of eight and a rest of four, so the changed byte lands in
  // each place of a group as well as in the rest. The counter is an int because an unsigned char
  // could never reach 256 to end the loop.
  for (int c = 0; c < 256; ++c)
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(20, 'a');
      text[at] = static_cast<char>(c);
      const std::string expected =
          std::string(at, 'a') + one(static_cast<unsigned char>(c)) + std::string(19 - at, 'a');
      // Stops at the first difference, since one wrong byte could otherwise report up to 20
      // failures.
      ASSERT_EQ(Cp437ToUtf8(text), expected) << c << " at " << at;
    }
}
