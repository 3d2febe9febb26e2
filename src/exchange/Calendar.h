#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "model/ClassTable.h"
#include "model/Schedule.h"

// The first and last day of a term, both included; also a span of days
// left out of one.
struct Term {
  std::chrono::year_month_day First;
  std::chrono::year_month_day Last;
};

// The days a calendar file can hold: the times of its events are counted
// from 1970 on, and the time library gives nothing past the year 2999 (a
// later day came out as 00000000T000000).
inline constexpr std::chrono::year_month_day FirstCalendarDay{std::chrono::year(1970), std::chrono::January,
                                                              std::chrono::day(1)};
inline constexpr std::chrono::year_month_day LastCalendarDay{std::chrono::year(2999), std::chrono::December,
                                                             std::chrono::day(31)};
// Refuses a day outside them, naming the range: "1969-12-31 is before
// 1970-01-01 (a calendar holds the days from 1970-01-01 to 2999-12-31)".
Result<> CalendarHolds(std::chrono::year_month_day date);

// "2026-09-07": an ISO date that exists, within the days a calendar holds.
Result<std::chrono::year_month_day> ParseIsoDate(std::string_view text);
// "FIRST..LAST", two ISO dates, the last not before the first.
Result<Term> ParseTerm(std::string_view text);
// Both days within the calendar's, the last not before the first.
Result<Term> MakeTerm(std::chrono::year_month_day first, std::chrono::year_month_day last);
// Days to leave out: "FIRST..LAST" or one day, "2026-11-26".
Result<Term> ParseDaysOff(std::string_view text);
// Several of them, separated by commas or blanks ("2026-10-12,
// 2026-11-26..2026-11-27"); the empty text is none.
Result<std::vector<Term>> ParseDaysOffList(std::string_view text);
// The list as ParseDaysOffList reads it back: "2026-10-12, 2026-11-26..2026-11-27".
std::string DaysOffText(const std::vector<Term>& daysOff);
// Each span of daysOff shares a day with the term; the refusal names the
// first that does not ("2025-11-26 is not a day of the term ...").
Result<> CheckDaysOff(const std::vector<Term>& daysOff, const Term& term);

// The machine's time zone as a zoneinfo name ("Europe/Berlin"), from TZ,
// /etc/timezone or the /etc/localtime link; empty when it cannot be named
// or is UTC (as in a container or on a server, where it says nothing of the
// student's own zone).
std::string LocalZoneName();
// The zone's name when the calendar can be written in it: a zoneinfo name
// libical knows ("America/Chicago"), or UTC; the refusal otherwise.
Result<std::string> CheckZone(std::string_view name);

// What a calendar holds beside the timetable.
struct CalendarRequest {
  Term Days;
  // The zone the times are in: a name CheckZone takes.
  std::string Zone;
  // Days on which no meeting is held (holidays, a reading week).
  std::vector<Term> DaysOff;
  // The calendar's name in a calendar program (X-WR-CALNAME); none when empty.
  std::string Name;
  // The moment of the export: each event's DTSTAMP, and its SEQUENCE (the
  // seconds since 2020 began), so that a later export is a later revision.
  std::chrono::sys_seconds Now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
};

struct CalendarFile {
  std::string Text;  // UTF-8, CRLF line ends as RFC 5545 asks
  int Events = 0;    // one weekly event per meeting of a chosen section that falls in the term
  // The chosen sections without set times, which are in no event: "CS 101 (90)".
  std::vector<std::string> LeftOut;
};

// An iCalendar file (RFC 5545) of the schedule: per meeting of a chosen
// section one event on its first day in the term that is not a day off,
// repeated weekly on its days until the term's last day, each day off it
// would fall on an EXDATE. SUMMARY "CODE name", LOCATION the meeting's
// schedule text (the room), DESCRIPTION "Section N". The UID depends only on
// the class's code, the section's number and the meeting's place among the
// section's meetings, so the events of a corrected file imported again
// replace those of the first. Times are in the request's zone with its
// VTIMEZONE (UTC times for UTC).
Result<CalendarFile> MakeCalendar(const ClassTable& table, ScheduleRecord schedule, const CalendarRequest& request);
