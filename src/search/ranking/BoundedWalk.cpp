#include <algorithm>
#include <limits>

#include "search/ranking/TopSearch.h"

namespace ranking {

// The bounded walk in another order of the classes: on a copy of the table
// with the classes in that order and its own search space, the floor and
// what the first look rated kept from here.
std::vector<RankedSchedule> TopSearch::InOrder(const std::vector<int>& order) {
  ClassTable reordered = table_;
  reordered.Classes.clear();
  for (const int c : order) reordered.Classes.push_back(table_.Classes[static_cast<std::size_t>(c)]);
  SearchSpace space;
  if (BuildSpace(space, reordered, prefs_, [this] { return !poll_.Now(); }) != SearchSpace::Status::Ready)
    return BestSeen();
  TopSearch walk(reordered, prefs_, space, k_, poll_, RankingWalk::Bounded, nullptr, progress_);
  if (packedOut_) walk.KeepIn(*packedOut_);
  std::vector<RankedSchedule> best = walk.RunReordered(order, floor_, ratings_);
  ratings_ = walk.Rated();
  if (!poll_.Stopped()) return best;
  return BestSeen(std::move(best));
}

// The walk in another order than the table's need not find the schedules
// in the table's order (ties go by their sections): it takes the branches
// of a level by their bounds, highest first, so that the bar rises early,
// and ends the level at the first bound below it.
bool TopSearch::DescendBest(int k) {
  const auto mine = m_.Choices(k);
  const Partial& here = partial_[static_cast<std::size_t>(k)];
  Partial& there = partial_[static_cast<std::size_t>(k) + 1];
  auto& order = order_[static_cast<std::size_t>(k)];
  order.clear();
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!poll_.Continue()) return false;
    if (!m_.Live(k, k, i) || !m_.Take(k, i)) continue;
    Take(here, there, k, mine[i]);
    const double bound = Bound(there, rest_[static_cast<std::size_t>(k) + 1]) + Slack();
    if (bound < floor_ || bound < bar_) continue;
    order.emplace_back(bound, i);
  }
  std::sort(order.begin(), order.end(), HighestBoundFirst);
  for (std::size_t at = 0; at < order.size(); ++at) {
    const auto [bound, i] = order[at];
    if (bound < floor_ || bound < bar_) break;
    current_[static_cast<std::size_t>(k)] = mine[i].Section;
    // An exact bound equal to the k-th, or the k-th at the most any
    // schedule can rate: only a tie, which must come first.
    if (((bound == bar_ && !byCredits_.empty() && kept_.size() >= k_) || AtCap()) && FoundAfterKth(k)) continue;
    m_.Take(k, i);
    Take(here, there, k, mine[i]);
    if (SettledOut(k + 1)) continue;
    // The branches after it at this level are bounded by the next one's.
    ReportOpen(k, bound, at + 1 < order.size() ? order[at + 1].first : -std::numeric_limits<double>::infinity());
    if (!Descend(k + 1)) return false;
  }
  current_[static_cast<std::size_t>(k)] = NoSection;
  return true;
}

// For the progress: the branch entered at level k has this bound and those
// still to come there at most later; with the branches still to come at
// the levels above, the most any schedule not yet rated can rate.
void TopSearch::ReportOpen(int k, double here, double later) {
  if (!progress_) return;
  const auto level = static_cast<std::size_t>(k);
  if (openAt_.size() <= level) openAt_.resize(static_cast<std::size_t>(m_.n), -std::numeric_limits<double>::infinity());
  openAt_[level] = later;
  double open = std::max(here, later);
  for (std::size_t j = 0; j < level; ++j) open = std::max(open, openAt_[j]);
  progress_->Bounded = true;
  progress_->Bound = open;
}

bool TopSearch::Descend(int k) {
  const int n = m_.n;
  if (!perm_.empty() && k < n - 1) return DescendBest(k);
  const auto mine = m_.Choices(k);
  const Partial& here = partial_[static_cast<std::size_t>(k)];
  Partial& there = partial_[static_cast<std::size_t>(k) + 1];
  // For the progress, the walk in the table's order bounds the choices of
  // the first class before it enters any: those after the one it is in are
  // bounded by the most of theirs.
  std::vector<double> later;
  if (progress_ && k == 0 && n > 1) {
    later.assign(mine.size() + 1, -std::numeric_limits<double>::infinity());
    for (std::size_t i = mine.size(); i-- > 0;) {
      later[i] = later[i + 1];
      if (!m_.Live(k, k, i) || !m_.Take(k, i)) continue;
      Take(here, there, k, mine[i]);
      later[i] = std::max(later[i], Bound(there, rest_[1]) + Slack());
    }
  }
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!poll_.Continue()) return false;
    // In the table's order all that is still to come is found later.
    if (perm_.empty() && AtCap()) break;
    if (!m_.Live(k, k, i)) continue;
    current_[static_cast<std::size_t>(k)] = mine[i].Section;
    if (k == n - 1) {
      // A whole schedule is rated from what the path gathered; no schedule
      // rated below the first look's k-th can be among the first k.
      const double rating = RateWith(here, k, mine[i]);
      Saw(rating);
      if (rating >= floor_) Offer(rating);
      continue;
    }
    if (!m_.Take(k, i)) continue;
    Take(here, there, k, mine[i]);
    const double bound = Bound(there, rest_[static_cast<std::size_t>(k) + 1]) + Slack();
    if (BelowKept(bound)) continue;
    if (SettledOut(k + 1)) continue;
    if (!later.empty()) ReportOpen(k, bound, later[i + 1]);
    if (!Descend(k + 1)) return false;
  }
  current_[static_cast<std::size_t>(k)] = NoSection;
  return true;
}

}  // namespace ranking
