#pragma once
#include <cstdint>

#include "console/Console.h"
#include "enumeration/Schedule.h"
#include "shell/ProgramState.h"

// The processing center's calendar entry: finds and ranks the compatible
// schedules as "[2]" does (reusing the visit's lists), asks for a schedule by
// its place in the ranking, the term's first and last day and a file name,
// and writes that schedule as an iCalendar file.
void CalendarScreen(Console& con, ProgramState& st, ScheduleList& all, std::uint64_t& count, ScheduleList& best);
