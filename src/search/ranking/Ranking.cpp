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

SearchSpace::Status ranking::BuildSpace(SearchSpace& space, const ClassTable& table, const Preferences& prefs,
                                        const KeepGoing& keepGoing) {
  return space.Build(table, std::min<int>(prefs.LastDay, GridDays - 1),
                     [&keepGoing] { return keepGoing && !keepGoing(); });
}

std::vector<RankedSchedule> RankTopSchedules(const ClassTable& table, const Preferences& prefs, std::size_t k,
                                             const KeepGoing& keepGoing, bool* stopped, RankingWalk walk) {
  Poller poll(keepGoing);
  SearchSpace space;
  std::vector<RankedSchedule> best;
  const SearchSpace::Status status = ranking::BuildSpace(space, table, prefs, keepGoing);
  if (status == SearchSpace::Status::Ready) best = TopSearch(table, prefs, space, k, poll, walk).Run();
  if (stopped) *stopped = poll.Stopped() || status == SearchSpace::Status::Stopped;
  return best;
}

BigCount CountCompatibleSchedules(const ClassTable& table, const Preferences& prefs, const KeepGoing& keepGoing,
                                  bool* stopped) {
  Poller poll(keepGoing);
  SearchSpace space;
  const SearchSpace::Status status = ranking::BuildSpace(space, table, prefs, keepGoing);
  if (stopped) *stopped = status == SearchSpace::Status::Stopped;
  if (status != SearchSpace::Status::Ready) return BigCount();
  const BigCount count = CountEvery(space, UnitWeights(space), poll).Timetables;
  if (stopped) *stopped = poll.Stopped();
  return count;
}

Ranking RankTimetables(const ClassTable& table, const Preferences& prefs, std::size_t k, const KeepGoing& keepGoing,
                       RankingWalk walk, RankingProgress* progress, const Ranking* counted) {
  const FoldedTable folded(table);
  Ranking ranking;
  SearchSpace space;
  switch (ranking::BuildSpace(space, folded.Table(), prefs, keepGoing)) {
    case SearchSpace::Status::TooLarge:
      ranking.TooLarge = true;
      ranking.Refusal = space.Refusal();
      return ranking;
    case SearchSpace::Status::Stopped:
      ranking.Stopped = true;
      return ranking;
    case SearchSpace::Status::Ready:
      break;
  }
  Poller poll(keepGoing);
  // Each kept section stands for the equal sections folded into it.
  std::vector<std::vector<std::uint32_t>> weight(static_cast<std::size_t>(space.ClassCount()));
  for (int c = 0; c < space.ClassCount(); ++c)
    for (const Choice& ch : space.Choices(c))
      weight[static_cast<std::size_t>(c)].push_back(
          ch.Section == NoSection
              ? 1u
              : static_cast<std::uint32_t>(folded.Group(static_cast<std::size_t>(c), ch.Section).size()));
  // The best first: a search stopped early still offers the best it saw.
  TopSearch search(folded.Table(), prefs, space, k, poll, walk, &weight, progress);
  std::vector<RankedSchedule> best = search.Run();
  ranking.Rated = search.Rated();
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
