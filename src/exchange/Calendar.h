#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "model/ClassTable.h"
#include "model/Schedule.h"

// The first and last day of a term, both included.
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

struct CalendarFile {
  std::string Text;  // UTF-8, CRLF line ends as RFC 5545 asks
  int Events = 0;    // one weekly event per meeting of a chosen section that falls in the term
};

// The machine's time zone as a zoneinfo name ("Europe/Berlin"), from TZ,
// /etc/timezone or the /etc/localtime link; empty when it cannot be named
// or is UTC.
std::string LocalZoneName();

// An iCalendar file (RFC 5545) of the schedule: per meeting of a chosen
// section one event on its first day on or after the term's first day,
// repeated weekly on its days until the term's last day, SUMMARY "CODE name
// (section)", DESCRIPTION the meeting's schedule text, a UID that depends
// only on the section, the meeting's place among its meetings and the term. Times are in zone with its VTIMEZONE, or, when zone
// is empty or unknown, in UTC as the C library's local time gives them.
Result<CalendarFile> MakeCalendar(const ClassTable& table, ScheduleRecord schedule, const Term& term,
                                  std::string_view zone);
