#pragma once
#include <cstddef>

#include "cli/Command.h"
#include "formats/ScheduleSelection.h"

// The compatible schedules of slot n in the order found, keeping as many as
// one search keeps; a search stopped by the memory limit says so in a note.
ScheduleSelection FindSchedulesOf(const CommandContext& context, int n);

// The first k entries of the ranking of "[2]" of slot n: distinct
// timetables, best first, over every compatible schedule, by SCHED.PRF.
ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k);
