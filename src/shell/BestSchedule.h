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

// After "No compatible schedules found! :(": names the compulsory classes
// that cannot be taken together, in a few lines.
void ExplainNoSchedules(Console& con, const ProgramState& st);
