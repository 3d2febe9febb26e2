#pragma once
#include <cstddef>
#include <cstdint>

#include "cli/Command.h"
#include "formats/ScheduleSelection.h"

// The classes of slot n with the exact number of their compatible
// schedules (at any size), for a stream of them in the order found.
ScheduleSelection CountSchedulesOf(const CommandContext& context, int n);

// Hands the first `most` compatible schedules of f.Classes, in the order
// found, to stream as the search finds them (none is kept).
void StreamSchedules(const ScheduleSelection& f, ScheduleStream& stream, std::uint64_t most);

// The first k entries of the ranking of "[2]" of slot n: distinct
// timetables, best first, over every compatible schedule, by SCHED.PRF.
// listed: List holds the entries too (else only Ranked does).
ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, bool listed = true);
