#include "cli/ScheduleSearch.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "storage/FileRead.h"
#include "cli/FilterOptions.h"
#include "search/Enumeration.h"
#include "search/ranking/Ranking.h"
#include "formats/RankingText.h"

namespace {

// A search that nobody watches: no dots; it is never stopped.
class SilentProgress : public SearchProgress {
 public:
  void Tried(const BigCount&) override {}
};

// The filters leave no schedule: a note says which of them empty the set,
// and nothing is to be written.
void NoneKeeps(const CommandContext& context, ScheduleSelection& f, const Preferences& prefs,
               const ScheduleFilters& filters) {
  const FilterExplanation why = ExplainFilters(f.Classes, prefs, filters);
  context.Note(why.Message.empty() ? "no compatible schedule keeps the filters" : why.Message);
  f.NoneKeepsFilters = true;
}

}  // namespace

ScheduleSelection FindSchedulesOf(const CommandContext& context, int n, const ScheduleFilters& filters) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  const std::optional<FilteredTable> filtered = FilteredClasses(f.Classes, filters);
  f.List = ScheduleList(f.Classes.ClassCount());
  EnumerationOutcome outcome;
  if (!filtered || !filtered->NoneLeft) {
    SilentProgress progress;
    outcome = FindCompatibleSchedules(filtered ? filtered->Table : f.Classes, prefs, f.List, progress);
    if (filtered) ToOriginal(*filtered, f.List);
  }
  if (filtered && outcome.Found == 0 && !outcome.TooLarge) {
    NoneKeeps(context, f, prefs, filters);
    return f;
  }
  f.Filters = DescribeFilters(filters);
  f.Count = outcome.Found;
  f.Incomplete = outcome.LimitReached;
  if (f.Incomplete)
    context.Note("the search stopped at " + std::to_string(f.List.size()) +
                 " schedules (the memory limit); only those are listed");
  return f;
}

std::size_t RankingMemory() {
  std::uint64_t memory = std::numeric_limits<std::uint64_t>::max();
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      memory = std::min<std::uint64_t>(memory, limit.rlim_cur / 2);
  }
  // "max" when the group has no limit, else its bytes.
  const FileContents group = ReadFileBounded("/sys/fs/cgroup/memory.max", 64);
  std::uint64_t groupMax = 0;
  std::size_t digits = 0;
  for (; group && digits < group.Bytes.size() && digits < 19 && std::isdigit(static_cast<unsigned char>(group.Bytes[digits])); ++digits)
    groupMax = groupMax * 10 + static_cast<std::uint64_t>(group.Bytes[digits] - '0');
  if (digits > 0 && groupMax > 0) memory = std::min<std::uint64_t>(memory, groupMax / 2);
  constexpr std::uint64_t kLeast = 64u << 20;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(memory, kLeast, std::numeric_limits<std::size_t>::max()));
}

std::size_t RankableEntries(const ClassTable& classes, EntryCost cost, std::size_t memory) {
  const std::size_t perEntry = cost.Base + cost.PerClass * static_cast<std::size_t>(classes.ClassCount());
  return std::min<std::size_t>(MaxKeptSchedules, memory / perEntry);
}

ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, EntryCost cost,
                                  std::string_view option, const ScheduleFilters& filters) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  if (const std::size_t most = RankableEntries(f.Classes, cost); k > most) {
    if (!option.empty())
      throw Refusal{std::string(option) + " " + std::to_string(k) + ": a ranking of " + SlotName(n) +
                    " takes at most the best " + GroupedCount(BigCount(most)) + " at once (what memory holds)"};
    k = most;
  }
  const Preferences prefs = ReadPreferences(context.WorkDir);
  const std::optional<FilteredTable> filtered = FilteredClasses(f.Classes, filters);
  f.Ranked = filtered ? RankFiltered(*filtered, prefs, k) : RankTimetables(f.Classes, prefs, k);
  if (f.Ranked->TooLarge)
    throw Refusal{SlotName(n) + " has too many sections to rank: at most " + std::to_string(MaxRankedSections) +
                  " different ones"};
  if (filtered && f.Ranked->Best.empty()) {
    NoneKeeps(context, f, prefs, filters);
    return f;
  }
  f.Filters = DescribeFilters(filters);
  ListRanked(*f.Ranked, f.Classes.ClassCount(), f.List);
  return f;
}
