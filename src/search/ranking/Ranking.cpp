#include "search/ranking/Ranking.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "search/OccupancyGrid.h"
#include "search/SearchSpace.h"
#include "search/ranking/Counting.h"
#include "search/ranking/Folding.h"
#include "search/ranking/Poller.h"
#include "search/ranking/TopSearch.h"

using ranking::CountEvery;
using ranking::FoldedTable;
using ranking::Poller;
using ranking::TopSearch;

SearchSpace::Status ranking::BuildSpace(SearchSpace& space, const ClassTable& table, const Preferences& /*prefs*/,
                                        const StopCheck& stop) {
  return space.Build(table, stop);
}

TopSchedules RankTopSchedules(const ClassTable& table, const Preferences& prefs, std::size_t k, const StopCheck& stop,
                              RankingWalk walk) {
  Poller poll(stop);
  SearchSpace space;
  TopSchedules top;
  const SearchSpace::Status status = ranking::BuildSpace(space, table, prefs, stop);
  if (status == SearchSpace::Status::Ready && !space.Overloaded())
    top.Best = TopSearch(table, prefs, space, k, poll, walk).Run();
  top.Stopped = poll.Stopped() || status == SearchSpace::Status::Stopped;
  top.TooLarge = status == SearchSpace::Status::TooLarge;
  if (top.TooLarge) top.Refusal = space.Refusal();
  return top;
}

namespace {

// Per class and choice of the space of a folded table, how many sections
// of the original the choice stands for.
std::vector<std::vector<std::uint32_t>> FoldedWeights(const SearchSpace& space, const FoldedTable& folded) {
  std::vector<std::vector<std::uint32_t>> weight(static_cast<std::size_t>(space.ClassCount()));
  for (int c = 0; c < space.ClassCount(); ++c)
    for (const Choice& ch : space.Choices(c))
      weight[static_cast<std::size_t>(c)].push_back(
          ch.Section == NoSection
              ? 1u
              : static_cast<std::uint32_t>(folded.Group(static_cast<std::size_t>(c), ch.Section).size()));
  return weight;
}

}  // namespace

// Equal sections are folded first, each kept one weighed by those it stands
// for: the count by weight is the count of the table's schedules, and a
// large term of sections that share their times is counted as one of its
// distinct meetings.
ScheduleCount CountCompatibleSchedules(const ClassTable& table, const Preferences& prefs, const StopCheck& stop) {
  Poller poll(stop);
  ScheduleCount count;
  count.Refusal = SearchSpace::RefusalOf(table);
  if (!count.Refusal.empty()) {
    count.TooLarge = true;
    return count;
  }
  const FoldedTable folded(table);
  SearchSpace space;
  const SearchSpace::Status status = ranking::BuildSpace(space, folded.Table(), prefs, stop);
  count.Stopped = status == SearchSpace::Status::Stopped;
  count.TooLarge = status == SearchSpace::Status::TooLarge;
  if (count.TooLarge) count.Refusal = space.Refusal();
  if (status != SearchSpace::Status::Ready) return count;
  const BigCount counted = CountEvery(space, FoldedWeights(space, folded), poll, false).Schedules;
  count.Stopped = poll.Stopped();
  if (!count.Stopped) count.Schedules = counted;
  return count;
}

Ranking RankTimetables(const ClassTable& table, const Preferences& prefs, std::size_t k, const StopCheck& stop,
                       RankingWalk walk, RankingProgress* progress, const Ranking* counted, bool compact) {
  Ranking ranking;
  // The set as it is, before folding: the same sets as the search refuses.
  ranking.Refusal = SearchSpace::RefusalOf(table);
  if (!ranking.Refusal.empty()) {
    ranking.TooLarge = true;
    return ranking;
  }
  const auto shared = std::make_shared<const FoldedTable>(table);
  const FoldedTable& folded = *shared;
  SearchSpace space;
  switch (ranking::BuildSpace(space, folded.Table(), prefs, stop)) {
    case SearchSpace::Status::TooLarge:
      ranking.TooLarge = true;
      ranking.Refusal = space.Refusal();
      return ranking;
    case SearchSpace::Status::Stopped: ranking.Stopped = true; return ranking;
    case SearchSpace::Status::Ready: break;
  }
  // No schedule, and no walk to prove it: proven and counted at once.
  if (space.Overloaded()) {
    ranking.Proven = true;
    ranking.Bounded = true;
    return ranking;
  }
  Poller poll(stop);
  // Each kept section stands for the equal sections folded into it.
  const std::vector<std::vector<std::uint32_t>> weight = FoldedWeights(space, folded);
  // The best first: a search stopped early still offers the best it saw.
  RankingProgress own;
  if (!progress) progress = &own;
  TopSearch search(folded.Table(), prefs, space, k, poll, walk, &weight, progress);
  // The kept schedules come out packed; the few ways to an answer that
  // keep none (no class at all) give it as a list.
  RankedEntries& best = ranking.Entries;
  search.KeepIn(best);
  if (const std::vector<RankedSchedule> listed = search.Run(); !listed.empty()) {
    best.Reset(ranking::SectionPacking(std::vector<std::size_t>(listed.front().Sections.size(), 0)));
    for (const RankedSchedule& r : listed) best.Add(r);
  }
  best.SetFolded(shared);
  ranking.Rated = search.Rated();
  if (poll.Stopped()) {
    // What the walk proved before it stopped: the best it saw, or above
    // that the highest bound of the branches it left open.
    ranking.Bounded = progress->Bounded;
    ranking.Bound = progress->Bound;
    if (!best.Empty()) ranking.Bound = std::max(ranking.Bound, best.Rating(0));
  } else {
    // Done (even if the count that follows is stopped): its best is proven.
    ranking.Proven = true;
    ranking.Bounded = true;
    ranking.Bound = best.Empty() ? 0 : best.Rating(0);
  }
  if (!poll.Stopped()) {
    ScheduleCounts counts;
    if (search.Counts()) {
      counts = *search.Counts();
    } else if (counted && !counted->Stopped) {
      counts = ScheduleCounts{counted->Timetables, counted->Schedules};
    } else {
      progress->Bounded = true;
      progress->Bound = ranking.Bound;
      progress->Counting = true;
      counts = CountEvery(space, weight, poll);
    }
    // A count stopped part way gives no number at all.
    if (!poll.Stopped()) {
      ranking.Timetables = counts.Timetables;
      ranking.Schedules = counts.Schedules;
    }
  }
  ranking.Stopped = poll.Stopped();
  if (compact) return ranking;
  ranking.Best.reserve(best.Size());
  for (std::size_t i = 0; i < best.Size(); ++i) ranking.Best.push_back(best.Entry(i));
  ranking.Entries = RankedEntries{};
  return ranking;
}
