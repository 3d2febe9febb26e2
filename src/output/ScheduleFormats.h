#pragma once
#include <cstdint>
#include <string>

#include "catalogue/ClassTable.h"
#include "enumeration/Schedule.h"
#include "output/TextOutput.h"
#include "preferences/DisplaySettings.h"
#include "preferences/Preferences.h"

// "SCHEDULE # 1 OF 12 :": the line that comes before each schedule.
std::string ScheduleHeading(std::uint64_t number, std::uint64_t count);

// The schedule as a list: per class with a section a class line and a
// section line, then the total of the credits.
void WriteScheduleList(TextOutput& out, ScheduleRecord schedule, const ClassTable& table);

// The schedule as a weekly timetable over Monday to Friday, or the whole week
// when prefs.LastDay is 6, for a screen of screenRows rows. A range of more
// hours than the rows can show lowers display.GraphEnd for good. A range whose
// end lies before its start draws no time rows; one of less than an hour is
// spaced as one hour.
void WriteTimetable(TextOutput& out, ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs,
                    DisplaySettings& display, int screenRows);
