#pragma once
#include <cstdint>

#include "console/Console.h"
#include "enumeration/Schedule.h"
#include "shell/ProgramState.h"

// "[2]. Show best possible schedule.": finds the compatible schedules when
// the visit has none yet, ranks them by the preferences into best (kept while
// the preferences do not change), explains why the first one leads, and
// browses the ranking best first.
void BestScheduleOperation(Console& con, ProgramState& st, ScheduleList& all, std::uint64_t& count,
                           ScheduleList& best);

// When list is still empty: finds the compatible schedules into it and their
// count (with the progress dots and the count line), says why there are none
// when so, and waits for a key. A list already filled is kept as it is.
void FindSchedulesOnce(Console& con, const ProgramState& st, ScheduleList& list, std::uint64_t& count);

// After "No compatible schedules found! :(": names the compulsory classes
// that cannot be taken together, in a few lines.
void ExplainNoSchedules(Console& con, const ProgramState& st);
