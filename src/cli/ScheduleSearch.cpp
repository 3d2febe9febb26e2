#include "cli/ScheduleSearch.h"

#include <charconv>
#include <chrono>
#include <string>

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

ScheduleSelection RankSchedulesOf(const CommandContext& context, int n, std::size_t k, const ScheduleFilters& filters,
                                  std::optional<double> timeLimit) {
  ScheduleSelection f;
  f.Classes = ReadSlot(context.WorkDir, n);
  const Preferences prefs = ReadPreferences(context.WorkDir);
  const std::optional<FilteredTable> filtered = FilteredClasses(f.Classes, filters);
  StopCheck stop;
  if (timeLimit) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(*timeLimit);
    stop = [until] { return std::chrono::steady_clock::now() >= until; };
  }
  f.Ranked = filtered ? RankFiltered(*filtered, prefs, k, stop) : RankTimetables(f.Classes, prefs, k, stop);
  if (f.Ranked->TooLarge)
    throw Refusal{SlotName(n) + " has too many sections to rank: at most " + std::to_string(MaxRankedSections) +
                  " different ones"};
  if (filtered && f.Ranked->Best.empty()) {
    NoneKeeps(context, f, prefs, filters);
    return f;
  }
  f.Filters = DescribeFilters(filters);
  ListRanked(*f.Ranked, f.Classes.ClassCount(), f.List);
  if (f.Ranked->Stopped)
    context.Note(f.Ranked->Best.empty()
                     ? std::string("the time limit stopped the ranking before a schedule was rated")
                     : "the time limit stopped the ranking before it was proven: " +
                           UnprovenNote(f.Ranked->Best.front().Rating, f.Ranked->Bounded, f.Ranked->Bound));
  return f;
}

std::optional<double> TimeLimitOption(const CLI::Option& option) {
  const std::optional<std::string> text = ValueOf(option);
  if (!text) return std::nullopt;
  double seconds = 0;
  const char* const end = text->data() + text->size();
  const auto [at, ec] = std::from_chars(text->data(), end, seconds);
  if (ec != std::errc{} || at != end || !(seconds > 0) || seconds > 1e9)
    throw Refusal{"--time-limit wants a number of seconds above 0, not \"" + *text + "\""};
  return seconds;
}
