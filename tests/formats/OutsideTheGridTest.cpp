/*
 * Checks the text lines that tell a reader which meetings of a chosen schedule the drawn grid
 * leaves out, and why. Each case puts one section next to a class that fits the grid, picks both,
 * and compares the lines with the expected wording. The last day and the end hour come from the
 * preferences and display settings, so cases can move either limit. A second group covers sections
 * without set times, which the list and the note below the grid must both handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/OutsideTheGrid.h"
#include "formats/ScheduleFormats.h"
#include "support/Records.h"

namespace {

// Works on its own copy of the section, so the caller's record stays as it was. The added meeting
// has an empty text.
SectionRecord WithMeeting(SectionRecord s, ClockTime start, ClockTime end, DaySet days) {
  s.MoreMeetings.push_back({"", start, end, days});
  return s;
}

// The default grid, 08:00 AM to 05:00 PM, Monday to Friday, unless a case
// says otherwise.
TEST(OutsideTheGrid, NamesEveryMeetingTheGridLeavesOut) {
  struct Case {
    std::string name;
    SectionRecord section;
    std::vector<std::string> lines;
    // Days count from Monday as 0, so 4 ends the grid on Friday and 6 on Sunday. Cases that leave
    // out the last two fields get the default grid.
    int lastDay = 4;
    ClockTime graphEnd = 17.0;
  };
  // Clock times are written as hour.minutes: 20.50 is 08:50 PM, not half past eight. Days left out
  // for different reasons get separate lines, so Thu | Sat in the evening gives one line for the
  // hours and one for the day.
  const std::vector<Case> cases = {
      {"inside", Section(9.0, 9.50, Mon | Wed, "L4"), {}},
      {"touching both ends", Section(7.0, 8.0, Mon, "L4"), {}},
      {"partly inside is drawn", Section(16.0, 18.0, Mon, "L4"), {}},
      {"an evening lab",
       Section(18.0, 20.50, Thu, "L4"),
       {"ME 230 L4 TH 06:00 PM - 08:50 PM is outside the timetable's hours"}},
      {"before the first hour",
       Section(6.0, 7.50, Tue | Thu, "1"),
       {"ME 230 1 TUTH 06:00 AM - 07:50 AM is outside the timetable's hours"}},
      {"a Saturday",
       Section(9.0, 11.50, Sat, "L4"),
       {"ME 230 L4 SA 09:00 AM - 11:50 AM is on a day the timetable does not show"}},
      {"the weekend",
       Section(9.0, 11.50, Mon | Sat | Sun, "L4"),
       {"ME 230 L4 SASU 09:00 AM - 11:50 AM is on days the timetable does not show"}},
      {"a Saturday in a week grid", Section(9.0, 11.50, Sat, "L4"), {}, 6},
      {"late on a weekday and a Saturday",
       Section(18.0, 20.50, Thu | Sat, "L4"),
       {"ME 230 L4 TH 06:00 PM - 08:50 PM is outside the timetable's hours",
        "ME 230 L4 SA 06:00 PM - 08:50 PM is on a day the timetable does not show"}},
      {"a further meeting",
       WithMeeting(Section(9.0, 9.50, Mon, "L4"), 19.0, 21.0, Wed),
       {"ME 230 L4 W 07:00 PM - 09:00 PM is outside the timetable's hours"}},
      {"an online section", Section(0, 0, 0, "90"), {"ME 230 90 has no set times and is not in the timetable"}},
      {"a grid cut short",
       Section(15.0, 15.50, Mon, "L4"),
       {"ME 230 L4 M 03:00 PM - 03:50 PM is outside the timetable's hours"},
       4,
       14.0},
  };
  for (const Case& c : cases) {
    ClassTable table;
    // CS 101 lies inside the grid in all cases, so a line naming it would fail the comparison.
    table.Classes = {Class("CS 101", {Section(10.0, 10.50, Fri, "2")}), Class("ME 230", {c.section})};
    Preferences prefs;
    prefs.LastDay = static_cast<std::uint8_t>(c.lastDay);
    DisplaySettings display;
    display.GraphEnd = c.graphEnd;
    const std::vector<std::uint16_t> picks{0, 0};
    EXPECT_EQ(OutsideTheGridLines(ScheduleRecord(picks), table, prefs, display), c.lines) << c.name;
  }
}

TEST(OutsideTheGrid, ASectionNotTakenIsNotNamed) {
  ClassTable table;
  table.Classes = {Class("ME 230", {Section(18.0, 20.50, Thu, "L4")}, {.Optional = true})};
  const std::vector<std::uint16_t> picks{NoSection};
  EXPECT_TRUE(OutsideTheGridLines(ScheduleRecord(picks), table, Preferences{}, DisplaySettings{}).empty());
}

}  // namespace

namespace {

// A section without set times shows "TBA" where its times would stand, and
// the grid of "[1]" names it under the timetable.
TEST(SectionWithoutSetTimes, IsTbaInTheListAndNamedUnderTheGrid) {
  ClassTable table;
  // Start, end and days all 0 mark a section without set times.
  table.Classes = {Class("CS 101", {Section(10.0, 10.50, Fri, "2")}), Class("ME 230", {Section(0, 0, 0, "90", "WEB")})};
  const std::vector<std::uint16_t> picks{0, 0};
  StringOutput list;
  WriteScheduleList(list, ScheduleRecord(picks), table);
  EXPECT_NE(list.Text().find("  90       WEB            TBA\n"), std::string::npos) << list.Text();
  EXPECT_EQ(NoSetTimesLines(ScheduleRecord(picks), table),
            std::vector<std::string>{"ME 230 90 has no set times and is not in the timetable"});
}

}  // namespace
