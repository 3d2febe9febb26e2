#pragma once
#include <cstddef>
#include <string_view>

#include "cli/Command.h"
#include "formats/ScheduleSelection.h"

// The compatible schedules of slot n in the order found, keeping as many as
// one search keeps; a search stopped by the memory limit says so in a note.
ScheduleSelection FindSchedulesOf(const CommandContext& context, int n);

// How many entries of a ranking of the classes a command takes at once: as
// many as fit with their text in RankingMemory (at most MaxKeptSchedules).
// An entry costs a few hundred bytes a class, in the ranking, its list and
// the written text.
inline constexpr std::size_t RankingMemory = 384u * 1024 * 1024;
std::size_t RankableEntries(const ClassTable& classes);

// The first k entries of the ranking of "[2]" of slot n: distinct
// timetables, best first, over every compatible schedule, by SCHED.PRF.
// A k beyond RankableEntries is refused before the ranking starts when the
// user gave it (option, "--top" or "--rank"); else cut to it.
ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, std::string_view option = {});
