#include "cli/ScheduleSearch.h"

#include <algorithm>
#include <string>

#include "search/Enumeration.h"
#include "search/Ranking.h"
#include "formats/RankingText.h"

namespace {

// A search that nobody watches: no dots, no stop.
class SilentProgress : public SearchProgress {
 public:
  void Tried(const BigCount&) override {}
  bool StopRequested() override { return false; }
};

}  // namespace

ScheduleSelection FindSchedulesOf(const CommandContext& context, int n) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  f.List = ScheduleList(f.Classes.ClassCount());
  SilentProgress progress;
  const EnumerationOutcome outcome = FindCompatibleSchedules(f.Classes, prefs, f.List, progress);
  f.Count = outcome.Found;
  f.Incomplete = outcome.LimitReached;
  if (f.Incomplete)
    context.Note("the search stopped at " + std::to_string(f.List.size()) +
                 " schedules (the memory limit); only those are listed");
  return f;
}

std::size_t RankableEntries(const ClassTable& classes) {
  const std::size_t perEntry = 1024 + 512 * static_cast<std::size_t>(classes.ClassCount());
  return std::min<std::size_t>(MaxKeptSchedules, RankingMemory / perEntry);
}

ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, std::string_view option) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  if (const std::size_t most = RankableEntries(f.Classes); k > most) {
    if (!option.empty())
      throw Refusal{std::string(option) + " " + std::to_string(k) + ": a ranking of " + SlotName(n) +
                    " takes at most the best " + GroupedCount(BigCount(most)) + " at once (the memory they need)"};
    k = most;
  }
  const Preferences prefs = ReadPreferences(context.WorkDir);
  f.Ranked = RankTimetables(f.Classes, prefs, k);
  if (f.Ranked->TooLarge)
    throw Refusal{SlotName(n) + " has too many sections to rank: at most " + std::to_string(MaxRankedSections) +
                  " different ones"};
  ListRanked(*f.Ranked, f.Classes.ClassCount(), f.List);
  return f;
}
