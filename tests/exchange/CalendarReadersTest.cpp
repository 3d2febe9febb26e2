// Calendar files read back by two independent readers (icalendar with
// recurring-ical-events, and ical.js), their expanded occurrences compared
// with the meetings the schedule says, day by day.
#include <gtest/gtest.h>

#include <set>

#include "exchange/Calendar.h"
#include "model/ClockTime.h"
#include "support/CalendarReaders.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

constexpr CalendarReader kReaders[] = {CalendarReader::Python, CalendarReader::IcalJs};

ClockTime At(int h, int m) { return TimeAtMinute(h * 60 + m); }

// A 1 PM lecture with a Thursday lab, and a morning class; the term crosses
// the end of summer time (November 1) and Thanksgiving.
ClassTable ChicagoClasses() {
  ClassTable t;
  SectionRecord lecture = Section(At(13, 0), At(13, 50), 0x15, "01", "ROOM 5");
  // The lab gives section 01 a second weekly meeting, so two classes make three events: the
  // lecture on Monday, Wednesday and Friday (0x15), the lab on Thursday (0x08) and MA201 on
  // Tuesday and Thursday (0x0A).
  lecture.MoreMeetings = {{"LAB 2", At(15, 0), At(16, 50), 0x08}};
  t.Classes = {
      Class("CS 101", {lecture}, {.Name = "Intro", .Credits = 4}),
      Class("MA201", {Section(At(9, 30), At(10, 45), 0x0A, "2", "")}, {.Name = "Calculus", .Credits = 3}),
  };
  return t;
}
// One section index per class, in table order. Both are 0, so the list still fits after the two
// classes are swapped.
const std::vector<std::uint16_t> kBoth = {0, 0};

CalendarRequest Chicago(const char* term) {
  CalendarRequest r;
  r.Days = *ParseTerm(term);
  r.Zone = "America/Chicago";
  r.Name = "Fall 2026";
  return r;
}

}  // namespace

TEST(CalendarReaders, BothReadersFindEveryMeetingAtItsLocalTimeAcrossTheChangeOfClockAndNoneOnDaysOff) {
  TempDir dir;
  const ClassTable t = ChicagoClasses();
  CalendarRequest r = Chicago("2026-09-08..2026-12-18");
  // A reading week, then Thanksgiving Thursday and Friday.
  r.DaysOff = {*ParseDaysOff("2026-10-12..2026-10-16"), *ParseDaysOff("2026-11-26..2026-11-27")};
  const auto cal = MakeCalendar(t, ScheduleRecord(kBoth), r);
  ASSERT_TRUE(cal) << cal.Reason();
  EXPECT_EQ(cal->Events, 3);
  WriteFile(dir.Path() / "term.ics", cal->Text);
  const auto expected = ExpectedMeetings(t, kBoth, r.Days, r.DaysOff, UsFall2026(5));
  // Guards against comparing two nearly empty sets. The term has 40 lectures, 13 labs and 27
  // meetings of MA201 once the days off are taken out, 80 in all.
  ASSERT_GT(expected.size(), 70u);
  for (const std::string& m : expected) {
    // The expected set is the yardstick for both readers, so it is checked first. October 14 is a
    // Wednesday with a lecture and November 26 a Thursday with the lab and MA201; both would show
    // up if days off were ignored.
    EXPECT_EQ(m.find("2026-10-14"), std::string::npos) << m;
    EXPECT_EQ(m.find("2026-11-26"), std::string::npos) << m;
  }
  // The last field is the UTC time: 13:00 in Chicago is 19:00 UTC in winter and 18:00 before
  // November 1, while the local time stays put.
  EXPECT_EQ(expected.count("CS 101 Intro|ROOM 5|2026-11-30 13:00|13:50|2026-11-30 19:00"), 1u);
  EXPECT_EQ(expected.count("CS 101 Intro|ROOM 5|2026-10-30 13:00|13:50|2026-10-30 18:00"), 1u);
  for (CalendarReader reader : kReaders) {
    SCOPED_TRACE(ReaderName(reader));
    const ReadCalendar read = ReadWith(reader, dir.Path() / "term.ics");
    // Stops here when a reader returned nothing, since the loop over the events would then check
    // nothing.
    ASSERT_EQ(read.Events.size(), 3u) << read.Output << "\n(scripts/install-deps.sh installs the readers)";
    EXPECT_EQ(read.Name, "Fall 2026");
    EXPECT_EQ(read.Zones, "America/Chicago");
    std::set<std::string> locations;
    for (const auto& [uid, ev] : read.Events) {
      EXPECT_EQ(ev.Tzid, "America/Chicago") << uid;
      locations.insert(ev.Location);
      // The lecture and the lab are two events of the same section, so both say 01.
      EXPECT_EQ(ev.Description, ev.Summary == "MA201 Calculus" ? "Section 2" : "Section 01") << uid;
    }
    EXPECT_EQ(locations, (std::set<std::string>{"", "ROOM 5", "LAB 2"}));
    EXPECT_EQ(FoundMeetings(read), expected) << read.Output;
  }
}

// The UIDs stay when the term's last day, a room, a time or the order of the
// classes change, so a calendar program updates the events it has.
TEST(CalendarReaders, ACorrectedCalendarKeepsItsUidsAndIsALaterRevision) {
  TempDir dir;
  CalendarRequest first = Chicago("2026-09-08..2026-12-11");
  first.Now = std::chrono::sys_days{std::chrono::year(2026) / 8 / 1} + std::chrono::hours(9);
  CalendarRequest corrected = Chicago("2026-09-08..2026-12-18");
  corrected.Now = first.Now + std::chrono::minutes(5);
  ClassTable fixedTable = ChicagoClasses();
  // The edits come before the swap, while index 0 is still CS 101.
  fixedTable.Classes[0].Sections[0].ScheduleText = "ROOM 6";
  fixedTable.Classes[0].Sections[0].StartTime = At(13, 10);
  std::swap(fixedTable.Classes[0], fixedTable.Classes[1]);
  const auto a = MakeCalendar(ChicagoClasses(), ScheduleRecord(kBoth), first);
  const auto b = MakeCalendar(fixedTable, ScheduleRecord(kBoth), corrected);
  ASSERT_TRUE(a && b);
  WriteFile(dir.Path() / "a.ics", a->Text);
  WriteFile(dir.Path() / "b.ics", b->Text);
  for (CalendarReader reader : kReaders) {
    SCOPED_TRACE(ReaderName(reader));
    const ReadCalendar ra = ReadWith(reader, dir.Path() / "a.ics"), rb = ReadWith(reader, dir.Path() / "b.ics");
    ASSERT_EQ(ra.Events.size(), 3u) << ra.Output;
    ASSERT_EQ(rb.Events.size(), 3u) << rb.Output;
    for (const auto& [uid, ev] : ra.Events) {
      // With three events on each side, finding each UID of the first file in the second means the
      // two sets of UIDs are equal. The assertion also keeps the at() calls below from throwing.
      ASSERT_EQ(rb.Events.count(uid), 1u) << uid;
      EXPECT_EQ(rb.Events.at(uid).Summary, ev.Summary);
      // Compared as numbers, because strings of different lengths would sort wrongly.
      EXPECT_LT(std::stoll(ev.Sequence), std::stoll(rb.Events.at(uid).Sequence));
    }
    EXPECT_EQ(FoundMeetings(rb), ExpectedMeetings(fixedTable, kBoth, corrected.Days, {}, UsFall2026(5)));
  }
  EXPECT_NE(a->Text.find("DTSTAMP:20260801T090000Z"), std::string::npos);
  EXPECT_NE(b->Text.find("DTSTAMP:20260801T090500Z"), std::string::npos);
}
