#pragma once
#include <cstddef>
#include <optional>

#include "cli/Command.h"
#include "formats/ScheduleSelection.h"
#include "search/Filters.h"

// The compatible schedules of slot n in the order found, keeping as many as
// one search keeps; a search stopped by the memory limit says so in a note.
// With filters, only the schedules that keep them are searched for.
ScheduleSelection FindSchedulesOf(const CommandContext& context, int n, const ScheduleFilters& filters = {});

// The first k entries of the ranking of "[2]" of slot n: distinct
// timetables, best first, over every compatible schedule (that keeps the
// filters), by SCHED.PRF.
// With a time limit (seconds) the ranking stops at it when it is not done,
// keeps the best it has seen and says on standard error what it proved.
ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k,
                                  const ScheduleFilters& filters = {}, std::optional<double> timeLimit = std::nullopt);

// The seconds --time-limit gives (a number above 0), when it is given.
std::optional<double> TimeLimitOption(const CLI::Option& option);
