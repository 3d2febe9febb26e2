/*
 * Checks the parsing of terms, days off and zones, and then the iCalendar text that MakeCalendar
 * builds from a class table, a choice of sections and a request. Most tests start from the same
 * small timetable, change a copy of it or of the request, and search the resulting text for exact
 * lines or compare the reason of a refusal. One test goes further and has the file read back by an
 * independent reader, comparing the meetings found with those the timetable implies. The expected
 * dates depend on the weekdays of autumn 2026, so a change to the shared timetable or term shifts
 * them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <vector>

#include "exchange/Calendar.h"
#include "model/ClockTime.h"
#include "support/CalendarReaders.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace ch = std::chrono;

namespace {

ClockTime At(int h, int m) { return TimeAtMinute(h * 60 + m); }

// Three sections chosen, one optional class left out.
ClassTable Classes() {
  ClassTable t;
  // The order matters: kChosen and the tests address these classes by index. The name of ART1
  // holds CP437 bytes, and its literal is split because the \x82 escape would otherwise take the
  // following e as another hex digit.
  t.Classes = {
      Class("CS101", {Section(At(8, 30), At(9, 20), 0x15, "01", "LEC A")},
            {.Name = "Intro to Programming", .Credits = 4}),
      Class("MA201", {Section(At(13, 0), At(13, 50), 0x0A, "2", "")}, {.Name = "Calculus II", .Credits = 3}),
      Class("ART1", {Section(At(10, 0), At(12, 0), 0x20, "A", "STUDIO, ROOM 3; N")},
            {.Name = "Dessin \x85 main lev\x82"
                     "e",
             .Credits = 2}),
      Class("PE", {Section(At(7, 0), At(8, 0), 0x01, "1", "")}, {.Name = "Swimming", .Credits = 1}),
  };
  // Index 3 is PE, the class that kChosen leaves out.
  t.Classes[3].Optional = 1;
  return t;
}
const std::vector<std::uint16_t> kChosen = {0, 0, 0, NoSection};

// With a Tuesday as the first day, MA201 starts on September 1, CS101 on Wednesday the 2nd and
// ART1 on Saturday the 5th.
Term FallTerm() { return *ParseTerm("2026-09-01..2026-12-18"); }  // Tuesday to Friday, across the end of summer time

// Sets only the term and the zone. Tests that need days off, a name or a certain time of export
// set those on the result. The zone is not checked here, so a bad one reaches MakeCalendar.
CalendarRequest Request(const Term& term, std::string zone) {
  CalendarRequest r;
  r.Days = term;
  r.Zone = std::move(zone);
  return r;
}

// CS101's section 01 also meets for a lab on Thursdays and on Saturday mornings.
ClassTable ClassesMeetingMoreThanOnce() {
  ClassTable t = Classes();
  // Two more meetings turn this one section into three events, so the timetable has five instead
  // of three.
  t.Classes[0].Sections[0].MoreMeetings = {{"LAB 4", At(14, 0), At(15, 50), 0x08}, {"", At(9, 0), At(9, 50), 0x20}};
  return t;
}

}  // namespace

TEST(Calendar, TermsAreTwoIsoDatesInOrder) {
  // The cases pair near misses: February 29 exists in 2028 but not in 2026, and a term may be a
  // single day but may not run backwards. A month without its leading zero is refused too.
  const struct {
    const char* text;
    const char* reason;  // empty: accepted
  } cases[] = {
      {"2026-09-07..2026-12-18", ""},
      {"2026-09-07..2026-09-07", ""},
      {"2028-02-29..2028-03-01", ""},
      {"2026-02-29..2026-03-01", "\"2026-02-29\" is not a date (write it as YYYY-MM-DD, for example 2026-09-07)"},
      {"2026-9-07..2026-12-18", "\"2026-9-07\" is not a date (write it as YYYY-MM-DD, for example 2026-09-07)"},
      {"2026-09-07..2026-13-01", "\"2026-13-01\" is not a date (write it as YYYY-MM-DD, for example 2026-09-07)"},
      {"2026-12-18..2026-09-07", "the last day, 2026-09-07, is before the first, 2026-12-18"},
      // The days a calendar file can hold; a later day was written as zeros.
      {"1970-01-01..2999-12-31", ""},
      {"1969-12-31..1970-02-01",
       "1969-12-31 is before 1970-01-01 (a calendar holds the days from 1970-01-01 to 2999-12-31)"},
      {"3001-01-05..3001-03-01",
       "3001-01-05 is after 2999-12-31 (a calendar holds the days from 1970-01-01 to 2999-12-31)"},
      {"2999-12-01..3000-01-01",
       "3000-01-01 is after 2999-12-31 (a calendar holds the days from 1970-01-01 to 2999-12-31)"},
      {"2026-09-07", "\"2026-09-07\" is not a term (write it as FIRST..LAST, for example 2026-09-07..2026-12-18)"},
  };
  for (const auto& c : cases) {
    const auto term = ParseTerm(c.text);
    // An empty reason marks a case that must be accepted; the text is compared only for refusals.
    EXPECT_EQ(term.Ok(), *c.reason == '\0') << c.text;
    if (!term) {
      EXPECT_EQ(term.Reason(), c.reason);
    }
  }
}

TEST(Calendar, DaysOffAreDaysOrSpansInTheTerm) {
  const Term term = FallTerm();
  // Commas and blanks both separate entries, and the list keeps the order it was written in:
  // November stays before October in the third case. A span needs only one day inside the term, so
  // August 25 to September 1 passes.
  const struct {
    const char* text;
    const char* shown;   // as read back
    const char* reason;  // empty: accepted
  } cases[] = {
      {"", "", ""},
      {"2026-11-26", "2026-11-26", ""},
      {" 2026-11-26..2026-11-27 , 2026-10-12", "2026-11-26..2026-11-27, 2026-10-12", ""},
      {"2026-10-12 2026-10-13", "2026-10-12, 2026-10-13", ""},
      {"2026-08-25..2026-09-01", "2026-08-25..2026-09-01", ""},  // reaches into the term
      {"2026-11-27..2026-11-26", "", "the last day, 2026-11-26, is before the first, 2026-11-27"},
      {"2026-11-31", "", "\"2026-11-31\" is not a date (write it as YYYY-MM-DD, for example 2026-09-07)"},
      {"2025-11-26", "", "2025-11-26 is not a day of the term 2026-09-01..2026-12-18"},
      {"2026-12-19..2026-12-31", "", "2026-12-19..2026-12-31 holds no day of the term 2026-09-01..2026-12-18"},
  };
  for (const auto& c : cases) {
    const auto list = ParseDaysOffList(c.text);
    // A list that does not parse passes its reason on, so syntax errors and days outside the term
    // are checked the same way below.
    const Result<> in = list ? CheckDaysOff(*list, term) : Result<>(Failure{list.Reason()});
    EXPECT_EQ(in.Ok(), *c.reason == '\0') << c.text;
    if (!in) {
      EXPECT_EQ(in.Reason(), c.reason) << c.text;
    } else {
      // The list can be dereferenced here because the check succeeds only if parsing did.
      EXPECT_EQ(DaysOffText(*list), c.shown);
    }
  }
}

TEST(Calendar, AZoneIsANameLibicalKnowsOrUtc) {
  for (const char* known : {"America/Chicago", "Europe/Berlin", "Asia/Kolkata", "UTC", "Etc/UTC"})
    EXPECT_EQ(CheckZone(known), std::string(known));
  // The match is exact: a trailing blank, a city without its area and an abbreviation are all
  // refused.
  for (const char* unknown : {"", "Chicago", "Mars/Olympus_Mons", "America/Chicago ", "CST", "../etc/passwd"}) {
    const auto zone = CheckZone(unknown);
    ASSERT_FALSE(zone) << unknown;
    EXPECT_EQ(zone.Reason(), "\"" + std::string(unknown) +
                                 "\" is not a time zone ClassPlan knows (name it as Area/City, for example "
                                 "America/Chicago)");
  }
  // MakeCalendar checks the zone itself, so a request that never went through CheckZone is refused
  // as well. An empty zone does not fall back to UTC.
  CalendarRequest r = Request(FallTerm(), "Mars/Olympus_Mons");
  EXPECT_FALSE(MakeCalendar(Classes(), ScheduleRecord(kChosen), r));
  r.Zone = "";
  EXPECT_FALSE(MakeCalendar(Classes(), ScheduleRecord(kChosen), r));
}

TEST(Calendar, EventsCarryTheZoneTheRoomAsLocationAndTheSection) {
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), Request(FallTerm(), "America/New_York"));
  ASSERT_TRUE(cal) << cal.Reason();
  // PE has no section chosen and adds no event.
  EXPECT_EQ(cal->Events, 3);
  const std::string& ics = cal->Text;
  EXPECT_NE(ics.find("BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"), std::string::npos) << ics;
  // The start is the first day the class meets, not the first day of the term: September 1 is a
  // Tuesday, and CS101 first meets on Wednesday the 2nd.
  EXPECT_NE(ics.find("DTSTART;TZID=America/New_York:20260902T083000\r\n"), std::string::npos) << ics;
  EXPECT_NE(ics.find("SUMMARY:CS101 Intro to Programming\r\n"), std::string::npos);
  EXPECT_NE(ics.find("LOCATION:LEC A\r\n"), std::string::npos);
  EXPECT_NE(ics.find("DESCRIPTION:Section 01\r\n"), std::string::npos);
  // Commas and semicolons separate values in iCalendar text, so those in a room name must be
  // escaped with a backslash.
  EXPECT_NE(ics.find("LOCATION:STUDIO\\, ROOM 3\\; N\r\n"), std::string::npos) << ics;
  // The CP437 bytes 85 and 82 come out as the UTF-8 pairs C3 A0 and C3 A9.
  EXPECT_NE(ics.find("SUMMARY:ART1 Dessin \xC3\xA0 main lev\xC3\xA9"
                     "e\r\n"),
            std::string::npos);
  EXPECT_EQ(ics.find("X-WR-CALNAME"), std::string::npos);  // no name given
  // UTC when asked for: times end in Z, and there is no VTIMEZONE.
  const auto utc = MakeCalendar(Classes(), ScheduleRecord(kChosen), Request(FallTerm(), "UTC"));
  ASSERT_TRUE(utc) << utc.Reason();
  EXPECT_EQ(utc->Text.find("VTIMEZONE"), std::string::npos);
  // Class times are taken as they stand in the chosen zone: 8:30 becomes 083000Z, with no shift
  // from some local time.
  EXPECT_NE(utc->Text.find("DTSTART:20260902T083000Z\r\n"), std::string::npos) << utc->Text;
}

TEST(Calendar, ADayOffIsAnExdateAndAFirstDayOffMovesTheStart) {
  CalendarRequest r = Request(FallTerm(), "America/New_York");
  r.DaysOff = {*ParseDaysOff("2026-09-01..2026-09-02"), *ParseDaysOff("2026-11-26")};  // MA201's and CS101's first days
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), r);
  ASSERT_TRUE(cal) << cal.Reason();
  const std::string& ics = cal->Text;
  EXPECT_NE(ics.find("DTSTART;TZID=America/New_York:20260904T083000"), std::string::npos) << ics;  // CS101, Friday
  EXPECT_NE(ics.find("DTSTART;TZID=America/New_York:20260903T130000"), std::string::npos) << ics;  // MA201, Thursday
  // An exception carries the start time of the meeting it removes, 13:00 here, because it has to
  // match that occurrence exactly. CS101 does not meet on Thursdays and needs none.
  EXPECT_NE(ics.find("EXDATE;TZID=America/New_York:20261126T130000"), std::string::npos) << ics;  // MA201, Thanksgiving
  // The September days off lie before the moved starts, so they need no exceptions.
  EXPECT_EQ(ics.find("EXDATE;TZID=America/New_York:202609"), std::string::npos) << ics;
  // Days off that take every meeting of the term.
  CalendarRequest week = Request(*ParseTerm("2026-09-07..2026-09-12"), "America/New_York");
  // Monday to Saturday, all of it off. The three chosen classes meet only on these weekdays, so
  // nothing remains, and the reason mentions the days left out.
  week.DaysOff = {*ParseDaysOff("2026-09-07..2026-09-12")};
  const auto none = MakeCalendar(Classes(), ScheduleRecord(kChosen), week);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.Reason(),
            "no class of this timetable meets between 2026-09-07 and 2026-09-12 on a day that is not left out");
}

// The first and the last weeks a calendar holds are written with their real
// times, in UTC and in zones either side of it; a term past them, built
// without ParseTerm, is refused rather than written as zeros.
TEST(Calendar, TheEdgesOfTheCalendarsDaysAreWrittenAndBeyondThemRefused) {
  for (const char* zone : {"UTC", "America/Chicago", "Pacific/Kiritimati"}) {
    // Each term is two full weeks, so every chosen class meets in it whatever weekday it begins
    // on.
    for (const char* term : {"1970-01-01..1970-01-14", "2999-12-18..2999-12-31"}) {
      SCOPED_TRACE(std::string(zone) + " " + term);
      const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), Request(*ParseTerm(term), zone));
      ASSERT_TRUE(cal) << cal.Reason();
      // A run of eight zeros is what a date that could not be converted would look like; the next
      // check wants the term's own year, 1970 or 2999, in the text.
      EXPECT_EQ(cal->Text.find("00000000"), std::string::npos) << cal->Text;
      EXPECT_NE(cal->Text.find(std::string(term).substr(0, 4)), std::string::npos);
    }
  }
  // Building the Term directly skips the range check of ParseTerm, so the refusal has to come from
  // MakeCalendar. Its wording is the same.
  const Term beyond{std::chrono::year(3001) / 1 / 5, std::chrono::year(3001) / 3 / 1};
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), Request(beyond, "UTC"));
  ASSERT_FALSE(cal);
  EXPECT_EQ(cal.Reason(), "3001-01-05 is after 2999-12-31 (a calendar holds the days from 1970-01-01 to 2999-12-31)");
}

TEST(Calendar, ASectionWithoutSetTimesIsLeftOutAndNamed) {
  ClassTable t = Classes();
  // Start, end and days all zero stand for a section without set times.
  t.Classes[1].Sections[0] = Section(0, 0, 0, "90", "ONLINE");
  const auto cal = MakeCalendar(t, ScheduleRecord(kChosen), Request(FallTerm(), "America/New_York"));
  ASSERT_TRUE(cal) << cal.Reason();
  EXPECT_EQ(cal->Events, 2);
  EXPECT_EQ(cal->LeftOut, (std::vector<std::string>{"MA201 (90)"}));
  // The left-out class is reported through LeftOut only and leaves no trace in the file.
  EXPECT_EQ(cal->Text.find("MA201"), std::string::npos);
  // A timetable of such sections only has no event: the refusal names them.
  ClassTable online;
  online.Classes = {Class("W1", {Section(0, 0, 0, "1", "")}, {.Name = "Web"})};
  const auto none = MakeCalendar(online, ScheduleRecord(std::vector<std::uint16_t>{0}), Request(FallTerm(), "UTC"));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.Reason(),
            "no class of this timetable meets between 2026-09-01 and 2026-12-18 (without set times: W1 (1))");
}

TEST(Calendar, UidsNameTheClassSectionAndMeetingOnly) {
  CalendarRequest r = Request(FallTerm(), "America/New_York");
  r.Name = "Fall \x82t\x82";  // CP437, as a slot description is
  const auto a = MakeCalendar(ClassesMeetingMoreThanOnce(), ScheduleRecord(kChosen), r);
  ASSERT_TRUE(a);
  EXPECT_NE(a->Text.find("X-WR-CALNAME:Fall \xC3\xA9t\xC3\xA9\r\n"), std::string::npos) << a->Text;
  // Collects the text between each "UID:" and the next carriage return. With "UID:abc" at position
  // 10 the return is at 17, and 17 - 10 - 4 gives the three characters of abc. It relies on each
  // UID fitting on one line.
  const auto uids = [](const std::string& ics) {
    std::vector<std::string> out;
    for (std::size_t at = ics.find("UID:"); at != std::string::npos; at = ics.find("UID:", at + 1))
      out.push_back(ics.substr(at + 4, ics.find('\r', at) - at - 4));
    return out;
  };
  const auto first = uids(a->Text);
  // Three meetings of CS101, one of MA201 and one of ART1.
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 5u);
  // Another term, other times, another name and room, another class order.
  ClassTable moved = ClassesMeetingMoreThanOnce();
  moved.Classes[0].ClassName = "Programming I";
  moved.Classes[0].Sections[0].StartTime = At(8, 0);
  moved.Classes[0].Sections[0].ScheduleText = "LEC B";
  // Comes after the edits, which address CS101 by index 0. The choices of both swapped classes are
  // 0, so the same list of indices still fits.
  std::swap(moved.Classes[0], moved.Classes[1]);
  const std::vector<std::uint16_t> chosen = {0, 0, 0, NoSection};
  CalendarRequest later = Request(*ParseTerm("2026-09-08..2026-12-11"), "America/Chicago");
  later.Now = r.Now + std::chrono::seconds(1);
  const auto b = MakeCalendar(moved, ScheduleRecord(chosen), later);
  ASSERT_TRUE(b);
  const auto second = uids(b->Text);
  // Sorted containers, because swapping the classes may change the order of the events; multisets,
  // so that a repeated UID would not go unnoticed.
  EXPECT_EQ(std::multiset<std::string>(second.begin(), second.end()),
            std::multiset<std::string>(first.begin(), first.end()));
  // The same class and section twice in one calendar still gives distinct UIDs.
  ClassTable twice = Classes();
  // CS101 now stands in for MA201, so the calendar holds it twice along with ART1: three events.
  twice.Classes[1] = twice.Classes[0];
  const auto c = MakeCalendar(twice, ScheduleRecord(kChosen), r);
  ASSERT_TRUE(c);
  const auto third = uids(c->Text);
  EXPECT_EQ(std::set<std::string>(third.begin(), third.end()).size(), 3u);
}

TEST(Calendar, EachExportIsALaterRevision) {
  CalendarRequest r = Request(FallTerm(), "America/New_York");
  // August 20, 2026 is 2423 days after January 1, 2020. 2423 x 86400 plus 50400 seconds for 14:00
  // gives 209397600, the sequence number expected below.
  r.Now = std::chrono::sys_days{std::chrono::year(2026) / 8 / 20} + std::chrono::hours(14);
  const auto a = MakeCalendar(Classes(), ScheduleRecord(kChosen), r);
  // Nothing but the clock changes between the two exports, so the revision must follow from the
  // time and not from a change in the timetable.
  r.Now += std::chrono::seconds(30);
  const auto b = MakeCalendar(Classes(), ScheduleRecord(kChosen), r);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->Text.find("DTSTAMP:20260820T140000Z\r\n"), std::string::npos) << a->Text;
  EXPECT_NE(b->Text.find("DTSTAMP:20260820T140030Z\r\n"), std::string::npos);
  // Seconds since 2020 began.
  EXPECT_NE(a->Text.find("SEQUENCE:209397600\r\n"), std::string::npos) << a->Text;
  EXPECT_NE(b->Text.find("SEQUENCE:209397630\r\n"), std::string::npos);
}

TEST(Calendar, EveryMeetingIsAWeeklyEventOfItsOwnFromItsOwnFirstDay) {
  TempDir dir;
  const Term term = FallTerm();
  const ClassTable t = ClassesMeetingMoreThanOnce();
  const auto cal = MakeCalendar(t, ScheduleRecord(kChosen), Request(term, "America/New_York"));
  ASSERT_TRUE(cal) << cal.Reason();
  EXPECT_EQ(cal->Events, 5);
  EXPECT_NE(cal->Text.find("DTSTART;TZID=America/New_York:20260903T140000"), std::string::npos);  // the lab
  WriteFile(dir.Path() / "term.ics", cal->Text);
  const ReadCalendar read = ReadWith(CalendarReader::Python, dir.Path() / "term.ics");
  EXPECT_EQ(read.Events.size(), 5u) << read.Output;
  // Compares whole sets of meetings, which also catches surplus ones that a search for single
  // lines would miss. The 4 fits New York's summer offset from UTC, as 5 does for Chicago.
  EXPECT_EQ(FoundMeetings(read), ExpectedMeetings(t, kChosen, term, {}, UsFall2026(4))) << read.Output;
  // A term of one Thursday: CS101's lab falls in it, its lecture does not.
  const auto thursday =
      MakeCalendar(t, ScheduleRecord(kChosen), Request(*ParseTerm("2026-09-03..2026-09-03"), "America/New_York"));
  // A section can be in the calendar with only some of its meetings: one that has no day in the
  // term gives no event.
  ASSERT_TRUE(thursday) << thursday.Reason();
  EXPECT_EQ(thursday->Events, 2);  // the lab and MA201
  EXPECT_NE(thursday->Text.find("LOCATION:LAB 4"), std::string::npos);
  EXPECT_EQ(thursday->Text.find("LEC A"), std::string::npos);
}

TEST(Calendar, ATermInWhichNoClassMeetsIsRefused) {
  const Term weekend = *ParseTerm("2026-09-12..2026-09-13");  // ART1 meets on Saturdays
  EXPECT_TRUE(MakeCalendar(Classes(), ScheduleRecord(kChosen), Request(weekend, "America/New_York")));
  // No class meets on a Sunday. With no days off and no section without set times, the reason is
  // the plain sentence without an addition.
  const Term sunday = *ParseTerm("2026-09-13..2026-09-13");
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), Request(sunday, "America/New_York"));
  ASSERT_FALSE(cal);
  EXPECT_EQ(cal.Reason(), "no class of this timetable meets between 2026-09-13 and 2026-09-13");
}

namespace {

// Two classes of one code and section number, twelve meetings or more each:
// no meeting of the second may take the UID of one of the first.
TEST(Calendar, EveryEventOfTwoClassesOfOneCodeHasAUidOfItsOwn) {
  // One meeting of its own and twelve more, hourly from 8:00 to 20:00 on Mondays: thirteen events.
  SectionRecord many = Section(At(8, 0), At(8, 20), 0x01, "01");
  for (int m = 1; m < 13; ++m) many.MoreMeetings.push_back({"", At(8 + m, 0), At(8 + m, 20), 0x01});
  ClassTable t;
  // One meeting, one added by hand and ten from the loop, hourly from 8:00 to 19:00 on Tuesdays:
  // twelve events. Code and section number equal those of the first class, so only the meetings
  // can tell the UIDs apart.
  SectionRecord two = Section(At(8, 0), At(8, 20), 0x02, "01");
  two.MoreMeetings.push_back({"", At(9, 0), At(9, 20), 0x02});
  for (int m = 2; m < 12; ++m) two.MoreMeetings.push_back({"", At(8 + m, 0), At(8 + m, 20), 0x02});
  t.Classes = {Class("CS101", {many}), Class("CS101", {two})};
  const std::vector<std::uint16_t> both = {0, 0};
  const auto cal = MakeCalendar(t, ScheduleRecord(both), Request(FallTerm(), "UTC"));
  ASSERT_TRUE(cal) << cal.Reason();
  std::set<std::string> uids;
  std::istringstream in(cal->Text);
  int events = 0;
  // Counts only lines that begin with "UID:". Each line keeps its carriage return, which does not
  // matter for comparing them with one another.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("UID:", 0) == 0) {
      ++events;
      uids.insert(line);
    }
  // 13 + 12 events. The counter includes repeats and the set drops them, so equal numbers mean
  // that no UID is used twice.
  EXPECT_EQ(events, 25);
  EXPECT_EQ(uids.size(), 25u);
}

}  // namespace
