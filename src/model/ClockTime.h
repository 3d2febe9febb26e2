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
