#include "exchange/Calendar.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <vector>

#include "model/ClockTime.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace ch = std::chrono;

namespace {

// The second, independent reader: Debian's python3-icalendar reads the file
// and python3-dateutil expands each event's rule. One line per event:
// summary | start (wall clock) | UTC offset | end | description | uid |
// occurrences | first date | last date | weekdays | tzid of DTSTART.
constexpr const char* kReader = R"(
import sys, icalendar
from dateutil.rrule import rrulestr
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print('VERSION', cal['VERSION'], 'ZONES', ','.join(str(z['TZID']) for z in cal.walk('VTIMEZONE')))
for ev in cal.walk('VEVENT'):
    s, e = ev.decoded('DTSTART'), ev.decoded('DTEND')
    occ = list(rrulestr(ev['RRULE'].to_ical().decode(), dtstart=s))
    days = ''.join(sorted({'MTWRFSU'[o.weekday()] for o in occ}, key='MTWRFSU'.index))
    tzid = ev['DTSTART'].params.get('TZID', '-')
    print('|'.join([str(ev['SUMMARY']), s.strftime('%Y-%m-%d %H:%M'), str(s.utcoffset()), e.strftime('%H:%M'),
                    str(ev.get('DESCRIPTION', '')), str(ev['UID']), str(len(occ)), str(occ[0].date()),
                    str(occ[-1].date()), days, tzid, ','.join(sorted({o.strftime('%H:%M') for o in occ}))]))
)";

std::vector<std::string> ReadBack(const TempDir& dir, const std::string& ics) {
  WriteFile(dir.Path() / "reader.py", kReader);
  WriteFile(dir.Path() / "term.ics", ics);
  const std::string command = "/usr/bin/python3 " + (dir.Path() / "reader.py").string() + " " +
                              (dir.Path() / "term.ics").string() + " 2>&1";
  std::vector<std::string> lines;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return lines;
  std::string out;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  ::pclose(p);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ClockTime At(int h, int m) { return TimeAtMinute(h * 60 + m); }

// Three sections chosen, one optional class left out.
ClassTable Classes() {
  ClassTable t;
  t.Classes = {
      Class("CS101", {Section(At(8, 30), At(9, 20), 0x15, "01", "LEC A")},
            {.Name = "Intro to Programming", .Credits = 4}),
      Class("MA201", {Section(At(13, 0), At(13, 50), 0x0A, "2", "")}, {.Name = "Calculus II", .Credits = 3}),
      Class("ART1", {Section(At(10, 0), At(12, 0), 0x20, "A", "STUDIO, ROOM 3; N")},
            {.Name = "Dessin \x85 main lev\x82" "e", .Credits = 2}),
      Class("PE", {Section(At(7, 0), At(8, 0), 0x01, "1", "")}, {.Name = "Swimming", .Credits = 1}),
  };
  t.Classes[3].Optional = 1;
  return t;
}
const std::vector<std::uint16_t> kChosen = {0, 0, 0, NoSection};

// The meetings of a section in the term counted day by day, independently
// of the rule the writer puts in the file.
int Meetings(const Term& term, DaySet days) {
  int n = 0;
  for (ch::sys_days d{term.First}; d <= ch::sys_days{term.Last}; d += ch::days(1))
    n += (days >> (ch::weekday(d).iso_encoding() - 1)) & 1;
  return n;
}

Term FallTerm() { return *ParseTerm("2026-09-01..2026-12-18"); }  // Tuesday to Friday, across the end of summer time

}  // namespace

TEST(Calendar, TermsAreTwoIsoDatesInOrder) {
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
    EXPECT_EQ(term.Ok(), *c.reason == '\0') << c.text;
    if (!term) {
      EXPECT_EQ(term.Reason(), c.reason);
    }
  }
}

TEST(Calendar, ASecondReaderFindsEveryEventWithItsDaysTimesZoneAndTermBounds) {
  TempDir dir;
  const Term term = FallTerm();
  const ClassTable t = Classes();
  const auto cal = MakeCalendar(t, ScheduleRecord(kChosen), term, "America/New_York");
  ASSERT_TRUE(cal) << cal.Reason();
  EXPECT_EQ(cal->Events, 3);
  const auto lines = ReadBack(dir, cal->Text);
  ASSERT_EQ(lines.size(), 4u) << cal->Text;
  EXPECT_EQ(lines[0], "VERSION 2.0 ZONES America/New_York");
  // Summer time on the first day (UTC-4); every meeting stays at its wall
  // clock time after the change on November 1.
  const std::string expected[] = {
      "CS101 Intro to Programming (01)|2026-09-02 08:30|-1 day, 20:00:00|09:20|LEC A|",
      "MA201 Calculus II (2)|2026-09-01 13:00|-1 day, 20:00:00|13:50||",
      "ART1 Dessin \xC3\xA0 main lev\xC3\xA9" "e (A)|2026-09-05 10:00|-1 day, 20:00:00|12:00|STUDIO, ROOM 3; N|",
  };
  const std::string tails[] = {
      std::to_string(Meetings(term, 0x15)) + "|2026-09-02|2026-12-18|MWF|America/New_York|08:30",
      std::to_string(Meetings(term, 0x0A)) + "|2026-09-01|2026-12-17|TR|America/New_York|13:00",
      std::to_string(Meetings(term, 0x20)) + "|2026-09-05|2026-12-12|S|America/New_York|10:00",
  };
  std::set<std::string> uids;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& line = lines[i + 1];
    EXPECT_EQ(line.substr(0, expected[i].size()), expected[i]) << line;
    const std::size_t uidEnd = line.find('|', expected[i].size());
    uids.insert(line.substr(expected[i].size(), uidEnd - expected[i].size()));
    EXPECT_EQ(line.substr(uidEnd + 1), tails[i]) << line;
  }
  EXPECT_EQ(uids.size(), 3u);
  // The UIDs depend only on the sections and the term.
  const auto again = MakeCalendar(t, ScheduleRecord(kChosen), term, "America/New_York");
  for (const std::string& uid : uids) EXPECT_NE(again->Text.find("UID:" + uid), std::string::npos) << uid;
}

TEST(Calendar, WithoutANamedZoneTheTimesAreUtcAsTheLocalClockGivesThem) {
  TempDir dir;
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), FallTerm(), "");
  if (old) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
  ASSERT_TRUE(cal) << cal.Reason();
  EXPECT_EQ(cal->Text.find("VTIMEZONE"), std::string::npos);
  EXPECT_NE(cal->Text.find("DTSTART:20260902T063000Z"), std::string::npos) << cal->Text;  // 08:30 CEST
  const auto lines = ReadBack(dir, cal->Text);
  ASSERT_EQ(lines.size(), 4u) << cal->Text;
  EXPECT_EQ(lines[1].substr(0, 58), "CS101 Intro to Programming (01)|2026-09-02 06:30|0:00:00|0") << lines[1];
}

// The first and the last weeks a calendar holds are written with their real
// times, in UTC and in zones either side of it; a term past them, built
// without ParseTerm, is refused rather than written as zeros.
TEST(Calendar, TheEdgesOfTheCalendarsDaysAreWrittenAndBeyondThemRefused) {
  for (const char* zone : {"", "America/Chicago", "Pacific/Kiritimati"}) {
    for (const char* term : {"1970-01-01..1970-01-14", "2999-12-18..2999-12-31"}) {
      SCOPED_TRACE(std::string(zone) + " " + term);
      const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), *ParseTerm(term), zone);
      ASSERT_TRUE(cal) << cal.Reason();
      EXPECT_EQ(cal->Text.find("00000000"), std::string::npos) << cal->Text;
      EXPECT_NE(cal->Text.find(std::string(term).substr(0, 4)), std::string::npos);
    }
  }
  const Term beyond{std::chrono::year(3001) / 1 / 5, std::chrono::year(3001) / 3 / 1};
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), beyond, "");
  ASSERT_FALSE(cal);
  EXPECT_EQ(cal.Reason(), "3001-01-05 is after 2999-12-31 (a calendar holds the days from 1970-01-01 to 2999-12-31)");
}

TEST(Calendar, ASectionThatNeverMeetsInTheTermGetsNoEvent) {
  const Term week = *ParseTerm("2026-09-07..2026-09-08");  // Monday and Tuesday only
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), week, "America/New_York");
  ASSERT_TRUE(cal);
  EXPECT_EQ(cal->Events, 2);  // CS101 on Monday, MA201 on Tuesday; ART1 meets on Saturdays
  EXPECT_EQ(cal->Text.find("ART1"), std::string::npos);
}

TEST(Calendar, ATermInWhichNoClassMeetsIsRefused) {
  const Term weekend = *ParseTerm("2026-09-12..2026-09-13");  // ART1 meets on Saturdays
  EXPECT_TRUE(MakeCalendar(Classes(), ScheduleRecord(kChosen), weekend, "America/New_York"));
  const Term sunday = *ParseTerm("2026-09-13..2026-09-13");
  const auto cal = MakeCalendar(Classes(), ScheduleRecord(kChosen), sunday, "America/New_York");
  ASSERT_FALSE(cal);
  EXPECT_EQ(cal.Reason(), "no class of this timetable meets between 2026-09-13 and 2026-09-13");
}

namespace {

// CS101's section 01 also meets for a lab on Thursdays and on Saturday mornings.
ClassTable ClassesMeetingMoreThanOnce() {
  ClassTable t = Classes();
  t.Classes[0].Sections[0].MoreMeetings = {{"LAB 4", At(14, 0), At(15, 50), Thu}, {"", At(9, 0), At(9, 50), Sat}};
  return t;
}

std::string UidOf(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '|');) fields.push_back(f);
  return fields.size() > 5 ? fields[5] : "";
}

}  // namespace

TEST(Calendar, EveryMeetingIsAWeeklyEventOfItsOwnFromItsOwnFirstDay) {
  TempDir dir;
  const Term term = FallTerm();
  const auto cal = MakeCalendar(ClassesMeetingMoreThanOnce(), ScheduleRecord(kChosen), term, "America/New_York");
  ASSERT_TRUE(cal) << cal.Reason();
  EXPECT_EQ(cal->Events, 5);
  const auto lines = ReadBack(dir, cal->Text);
  ASSERT_EQ(lines.size(), 6u) << cal->Text;
  const struct {
    std::string head;
    std::string tail;
  } expected[] = {
      {"CS101 Intro to Programming (01)|2026-09-02 08:30|-1 day, 20:00:00|09:20|LEC A|",
       std::to_string(Meetings(term, Mon | Wed | Fri)) + "|2026-09-02|2026-12-18|MWF|America/New_York|08:30"},
      {"CS101 Intro to Programming (01)|2026-09-03 14:00|-1 day, 20:00:00|15:50|LAB 4|",
       std::to_string(Meetings(term, Thu)) + "|2026-09-03|2026-12-17|R|America/New_York|14:00"},
      {"CS101 Intro to Programming (01)|2026-09-05 09:00|-1 day, 20:00:00|09:50||",
       std::to_string(Meetings(term, Sat)) + "|2026-09-05|2026-12-12|S|America/New_York|09:00"},
      {"MA201 Calculus II (2)|2026-09-01 13:00|", "|2026-09-01|2026-12-17|TR|America/New_York|13:00"},
      {"ART1 ", "|2026-09-05|2026-12-12|S|America/New_York|10:00"},
  };
  std::set<std::string> uids;
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string& line = lines[i + 1];
    EXPECT_EQ(line.substr(0, expected[i].head.size()), expected[i].head) << line;
    EXPECT_TRUE(line.ends_with(expected[i].tail)) << line;
    uids.insert(UidOf(line));
  }
  EXPECT_EQ(uids.size(), 5u);
  // The first meeting keeps the UID a section that meets once has; the later
  // ones keep theirs from one run to the next.
  const auto once = MakeCalendar(Classes(), ScheduleRecord(kChosen), term, "America/New_York");
  EXPECT_NE(once->Text.find("UID:" + UidOf(lines[1])), std::string::npos);
  const auto again = MakeCalendar(ClassesMeetingMoreThanOnce(), ScheduleRecord(kChosen), term, "America/New_York");
  for (const std::string& uid : uids) EXPECT_NE(again->Text.find("UID:" + uid), std::string::npos) << uid;
  // A term of one Thursday: CS101's lab falls in it, its lecture does not.
  const auto thursday = MakeCalendar(ClassesMeetingMoreThanOnce(), ScheduleRecord(kChosen),
                                     *ParseTerm("2026-09-03..2026-09-03"), "America/New_York");
  ASSERT_TRUE(thursday) << thursday.Reason();
  EXPECT_EQ(thursday->Events, 2);  // the lab and MA201
  EXPECT_NE(thursday->Text.find("DESCRIPTION:LAB 4"), std::string::npos);
  EXPECT_EQ(thursday->Text.find("LEC A"), std::string::npos);
}
