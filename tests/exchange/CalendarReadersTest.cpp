// Calendar files read back by two independent readers (icalendar with
// recurring-ical-events, and ical.js), their expanded occurrences compared
// with the meetings the schedule says, day by day.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "exchange/Calendar.h"
#include "model/ClockTime.h"
#include "support/CalendarReaders.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace ch = std::chrono;

namespace {

constexpr CalendarReader kReaders[] = {CalendarReader::Python, CalendarReader::IcalJs};

ClockTime At(int h, int m) { return TimeAtMinute(h * 60 + m); }

std::string Date(ch::sys_days d) {
  const ch::year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

std::string Clock(int minute) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minute / 60, minute % 60);
  return buf;
}

// Chicago keeps summer time (UTC-5) until 2026-11-01, then UTC-6.
int ChicagoOffsetHours(ch::sys_days d) { return d < ch::sys_days{ch::year(2026) / 11 / 1} ? 5 : 6; }

// "SUMMARY|local start|local end|UTC start" for every meeting of the chosen
// sections on the term's days, counted day by day.
std::multiset<std::string> Expected(const ClassTable& t, const std::vector<std::uint16_t>& chosen, const Term& term,
                                    const std::vector<std::string>& summaries) {
  std::multiset<std::string> out;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    if (chosen[k] == NoSection) continue;
    const SectionRecord& s = t.Classes[k].Sections[chosen[k]];
    for (ch::sys_days d{term.First}; d <= ch::sys_days{term.Last}; d += ch::days(1)) {
      if (!((s.Days >> (ch::weekday(d).iso_encoding() - 1)) & 1)) continue;
      const int start = MinuteIndex(s.StartTime), end = MinuteIndex(s.EndTime);
      const auto utc = ch::sys_days(d) + ch::minutes(start) + ch::hours(ChicagoOffsetHours(d));
      const auto utcDay = ch::floor<ch::days>(utc);
      out.insert(summaries[k] + "|" + Date(d) + " " + Clock(start) + "|" + Clock(end) + "|" + Date(utcDay) + " " +
                 Clock(static_cast<int>((utc - utcDay).count())));
    }
  }
  return out;
}

// The occurrences a reader found, each named by its event's summary.
std::multiset<std::string> Found(const ReadCalendar& cal) {
  std::multiset<std::string> out;
  for (const std::string& occ : cal.Occurrences) {
    const std::size_t bar = occ.find('|');
    const auto ev = cal.Events.find(occ.substr(0, bar));
    out.insert((ev == cal.Events.end() ? "?" : ev->second.Summary) + occ.substr(bar));
  }
  return out;
}

ClassTable ChicagoClasses() {
  ClassTable t;
  t.Classes = {
      Class("CS101", {Section(At(13, 0), At(13, 50), 0x15, "01", "ROOM 5")}, {.Name = "Intro", .Credits = 4}),
      Class("MA201", {Section(At(9, 30), At(10, 45), 0x0A, "2", "")}, {.Name = "Calculus", .Credits = 3}),
  };
  return t;
}

}  // namespace

TEST(CalendarReaders, BothReadersExpandEveryMeetingAtItsLocalTimeAcrossTheChangeOfClock) {
  TempDir dir;
  const ClassTable t = ChicagoClasses();
  const std::vector<std::uint16_t> chosen = {0, 0};
  const Term term = *ParseTerm("2026-09-08..2026-12-18");
  const auto cal = MakeCalendar(t, ScheduleRecord(chosen), term, "America/Chicago");
  ASSERT_TRUE(cal) << cal.Reason();
  WriteFile(dir.Path() / "term.ics", cal->Text);
  const auto expected = Expected(t, chosen, term, {"CS101 Intro (01)", "MA201 Calculus (2)"});
  ASSERT_GT(expected.size(), 70u);
  for (CalendarReader reader : kReaders) {
    SCOPED_TRACE(ReaderName(reader));
    const ReadCalendar read = ReadWith(reader, dir.Path() / "term.ics");
    ASSERT_EQ(read.Events.size(), 2u) << read.Output << "\n(scripts/install-deps.sh installs the readers)";
    EXPECT_EQ(read.Zones, "America/Chicago");
    for (const auto& [uid, ev] : read.Events) EXPECT_EQ(ev.Tzid, "America/Chicago") << uid;
    EXPECT_EQ(Found(read), expected) << read.Output;
  }
}
