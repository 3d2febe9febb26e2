#pragma once
#include <string>
#include <string_view>

#include "model/ClassTable.h"

std::string RemoveBlanks(std::string_view text);
// 0 when the text is not a valid time.
ClockTime ParseTime(std::string_view text);
// Always 8 characters: "08:30 AM".
std::string FormatTime(ClockTime t);
// Minute of the day, hours * 60 + minutes.
int MinuteIndex(ClockTime t);
// The time of a minute of the day: the inverse of MinuteIndex.
ClockTime TimeAtMinute(int minute);
// The empty set when the text is not valid.
DaySet ParseDays(std::string_view text);
std::string FormatDays(DaySet days);

// The readers of times and days written by other programs (a registrar's
// export, a spreadsheet). Each takes every text the strict reader above
// takes, with the same result, and more:
// - times on the 24-hour clock ("13:30", "8:05"), with seconds ("08:00:00",
//   "1:30:00 PM"; only :00), and the hour alone before its suffix ("8am"),
//   the suffix also as "a.m." and "p.m.";
// - days as single letters M T W R F S U (T Tuesday, R Thursday, S Saturday,
//   U Sunday), two letters Mo Tu We Th Fr Sa Su, three letters Mon ... Sun,
//   in any case and mixed ("TTh"), with or without blanks, commas or slashes
//   between them. A pair that names a day is that day: TU is Tuesday, SU
//   Sunday.
// 0 and the empty set when the text is none of these; midnight is no time.
ClockTime ParseTimeLoosely(std::string_view text);
DaySet ParseDaysLoosely(std::string_view text);
