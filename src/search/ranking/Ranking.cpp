#include "search/ranking/Ranking.h"

#include <algorithm>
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
using ranking::UnitWeights;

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
  return top;
}

ScheduleCount CountCompatibleSchedules(const ClassTable& table, const Preferences& prefs, const StopCheck& stop) {
  Poller poll(stop);
  SearchSpace space;
  ScheduleCount count;
  const SearchSpace::Status status = ranking::BuildSpace(space, table, prefs, stop);
  count.Stopped = status == SearchSpace::Status::Stopped;
  count.TooLarge = status == SearchSpace::Status::TooLarge;
  if (count.TooLarge) count.Refusal = space.Refusal();
  if (status != SearchSpace::Status::Ready) return count;
  const BigCount counted = CountEvery(space, UnitWeights(space), poll).Timetables;
  count.Stopped = poll.Stopped();
  if (!count.Stopped) count.Schedules = counted;
  return count;
}

Ranking RankTimetables(const ClassTable& table, const Preferences& prefs, std::size_t k, const StopCheck& stop,
                       RankingWalk walk, RankingProgress* progress, const Ranking* counted) {
  Ranking ranking;
  // The set as it is, before folding: the same sets as the search refuses.
  ranking.Refusal = SearchSpace::RefusalOf(table);
  if (!ranking.Refusal.empty()) {
    ranking.TooLarge = true;
    return ranking;
  }
  const FoldedTable folded(table);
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
    ranking.Bounded = true;
    return ranking;
  }
  Poller poll(stop);
  // Each kept section stands for the equal sections folded into it.
  std::vector<std::vector<std::uint32_t>> weight(static_cast<std::size_t>(space.ClassCount()));
  for (int c = 0; c < space.ClassCount(); ++c)
    for (const Choice& ch : space.Choices(c))
      weight[static_cast<std::size_t>(c)].push_back(
          ch.Section == NoSection
              ? 1u
              : static_cast<std::uint32_t>(folded.Group(static_cast<std::size_t>(c), ch.Section).size()));
  // The best first: a search stopped early still offers the best it saw.
  RankingProgress own;
  if (!progress) progress = &own;
  TopSearch search(folded.Table(), prefs, space, k, poll, walk, &weight, progress);
  std::vector<RankedSchedule> best = search.Run();
  ranking.Rated = search.Rated();
  if (poll.Stopped()) {
    // What the walk proved before it stopped: the best it saw, or above
    // that the highest bound of the branches it left open.
    ranking.Bounded = progress->Bounded;
    ranking.Bound = progress->Bound;
    if (!best.empty()) ranking.Bound = std::max(ranking.Bound, best.front().Rating);
  } else {
    // Done (even if the count that follows is stopped): its best is proven.
    ranking.Bounded = true;
    ranking.Bound = best.empty() ? 0 : best.front().Rating;
  }
  if (!poll.Stopped()) {
    ScheduleCounts counts;
    if (search.Counts()) {
      counts = *search.Counts();
    } else if (counted && !counted->Stopped) {
      counts = ScheduleCounts{counted->Timetables, counted->Schedules};
    } else {
      counts = CountEvery(space, weight, poll);
    }
    ranking.Timetables = counts.Timetables;
    ranking.Schedules = counts.Schedules;
  }
  ranking.Stopped = poll.Stopped();
  ranking.Best.reserve(best.size());
  const BigCount one(1);
  for (RankedSchedule& r : best) {
    RankedTimetable t;
    t.Rating = r.Rating;
    t.Schedules = one;
    t.Sections = std::move(r.Sections);
    for (std::size_t c = 0; c < t.Sections.size(); ++c) {
      std::uint16_t& kept = t.Sections[c];
      if (kept == NoSection) continue;
      const auto group = folded.Group(c, kept);
      kept = group.front();
      if (group.size() == 1) continue;
      t.Alternatives.resize(t.Sections.size());
      t.Alternatives[c].assign(group.begin() + 1, group.end());
      t.Schedules.MultiplyBy(static_cast<std::uint32_t>(group.size()));
    }
    ranking.Best.push_back(std::move(t));
  }
  return ranking;
}
