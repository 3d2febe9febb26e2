#include "cli/ScheduleSearch.h"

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

ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  f.Ranked = RankTimetables(f.Classes, prefs, k);
  if (f.Ranked->TooLarge)
    throw Refusal{SlotName(n) + " has too many sections to rank: at most " + std::to_string(MaxRankedSections) +
                  " different ones"};
  ListRanked(*f.Ranked, f.Classes.ClassCount(), f.List);
  return f;
}
