#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/Command.h"
#include "formats/ScheduleSelection.h"
#include "search/Filters.h"

// The compatible schedules of slot n in the order found, none kept: the
// classes, the exact number of the schedules (at any size) that keep the
// filters, and what StreamSchedules then needs. When the filters leave no
// schedule, a note says which of them empty the set and NoneKeepsFilters is
// set. A set too large to search is refused.
struct FoundSchedules {
  ScheduleSelection Selection;
  std::optional<FilteredTable> Filtered;  // the classes the search walks, when filtered
};
FoundSchedules CountSchedulesOf(const CommandContext& context, int n, const ScheduleFilters& filters = {});

// Hands the first `most` of those schedules, in the order found, to stream
// as the search finds them (in the sections of the slot's classes).
void StreamSchedules(const FoundSchedules& found, ScheduleStream& stream, std::uint64_t most);

// The memory a command's ranking may take: a quarter of the machine's
// memory, and no more than half of what this process may have (its address
// space limit, its data limit, its control group's limit).
std::size_t RankingMemory();

// What one entry of a ranking costs with its output, in bytes: Base and
// PerClass for each class (the ranking, its list and the written text;
// measured, with room to spare). The entries are kept compactly (a rating
// and at most 16 bits a class, twice while the ranking hands them over, and
// up to four candidates an entry in its plain walk) and the text is written
// one entry at a time, so every form (text, csv, json, calendar) costs what
// the ranking does: RankingEntry.
struct EntryCost {
  std::size_t Base = 0;
  std::size_t PerClass = 0;
};
inline constexpr EntryCost RankingEntry{192, 12};

// How many entries of a ranking of the classes a command takes at once: as
// many as fit in memory at RankingEntry each, at most MaxKeptSchedules.
std::size_t RankableEntries(const ClassTable& classes, std::size_t memory = RankingMemory());

// The first k entries of the ranking of "[2]" of slot n: distinct
// timetables, best first, over every compatible schedule (that keeps the
// filters), by SCHED.PRF. A k beyond RankableEntries is refused before the
// ranking starts when the user gave it (option, "--top" or "--rank"); else
// cut to it. The entries are in Ranked only (List stays empty). With a
// time limit (seconds) the ranking stops at it when it is not done, keeps
// the best it has seen and says on standard error what it proved.
ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, std::string_view option = {},
                                  const ScheduleFilters& filters = {}, std::optional<double> timeLimit = std::nullopt);

// The seconds --time-limit gives (a number above 0), when it is given.
std::optional<double> TimeLimitOption(const CLI::Option& option);
