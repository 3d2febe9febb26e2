#pragma once
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "model/DisplaySettings.h"
#include "model/Preferences.h"
#include "model/Schedule.h"

// What a timetable grid of the schedule does not show, one line per meeting
// of a chosen section (every meeting, the first and the further ones) that
// it leaves out, in the table's order:
// - a meeting none of whose minutes lies within the grid's hours
//   (display.GraphStart to display.GraphEnd, both included), on the days the
//   grid shows: "ME 230 L4 TH 06:00 PM - 08:50 PM is outside the timetable's
//   hours";
// - the days of a meeting after the grid's last day (Friday, or Sunday when
//   prefs.LastDay is 6): "ME 230 L4 SA 09:00 AM - 11:50 AM is on a day the
//   timetable does not show" ("on days" for more than one).
// Call it after the grid is drawn, which may lower display.GraphEnd.
std::vector<std::string> OutsideTheGridLines(ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs,
                                             const DisplaySettings& display);

// "CS 101 90 has no set times and is not in the timetable": one line per
// chosen section without set times, which no grid can draw.
std::string NoSetTimesLine(const ClassRecord& cls, const SectionRecord& section);
std::vector<std::string> NoSetTimesLines(ScheduleRecord schedule, const ClassTable& table);
