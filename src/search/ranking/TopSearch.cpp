#include "search/ranking/TopSearch.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <tuple>

#include "model/ClockTime.h"
#include "search/ranking/TimeTermsBound.h"

namespace ranking {
namespace {

// Steps of the first look at the most promising branches.
constexpr std::int64_t ProbeBudget = 10'000;

}  // namespace

TopSearch::TopSearch(const ClassTable& table, const Preferences& prefs, SearchSpace& space, std::size_t k, Poller& poll,
                     RankingWalk walk, const std::vector<std::vector<std::uint32_t>>* weight, RankingProgress* progress)
    : progress_(progress),
      walk_(walk),
      weight_(weight),
      table_(table),
      prefs_(prefs),
      rater_(table, prefs),
      m_(space),
      k_(k),
      poll_(poll),
      preferredStart_(MinuteIndex(prefs.PreferredStart)),
      preferredEnd_(MinuteIndex(prefs.PreferredEnd)),
      leastCount_(std::popcount(static_cast<unsigned>(prefs.LeastHoursDays & DaysUpTo(rater_.LastDay())))) {
  for (const RatingTerm t : TimeTerms) timeTerms_ += rater_.Weights()[static_cast<std::size_t>(t)] != 0 ? 1 : 0;
  if (timeTerms_ >= 2) std::tie(startsAt_, endsAt_) = TimeTermSums(rater_.Weights(), preferredStart_, preferredEnd_);
  BuildByCredits();
  cap_ = RatingCap();
}

// A plain walk when it can rate every schedule quickly; else a first look,
// then the bounded walk in the order of the classes that cuts the most.
std::vector<RankedSchedule> TopSearch::Run() {
  const int n = m_.n;
  if (k_ == 0) return {};
  if (n == 0) return {RankedSchedule{{}, rater_.Rate(ScheduleRecord())}};
  current_.assign(static_cast<std::size_t>(n), NoSection);
  partial_.assign(static_cast<std::size_t>(n) + 1, Partial{});
  order_.assign(static_cast<std::size_t>(n), {});
  if (walk_ == RankingWalk::Fastest && TryRateAll()) return Collect(kept_, keptPool_);
  if (rest_.empty()) BuildRest();
  // A short look at the most promising branches first finds k good
  // schedules: the walk in the order found can then leave out from the
  // start whatever must rate below the k-th of them.
  probeBudget_ = ProbeBudget;
  Probe(0);
  if (probeBudget_ > 0 && walk_ != RankingWalk::Reordered) {
    // The look ended before its budget: it saw every schedule that can be
    // among the first k (what it left out rates below k it rated), so the
    // walk would find nothing more: the best it saw, in found order.
    return BestSeen();
  }
  Polish();
  if (probe_.size() >= k_) floor_ = probe_.top();
  // The table's order where most classes meet alike (there a branch that
  // can only tie the k-th comes after it: Settled.cpp), and where k are seen
  // at the most any schedule can rate: the answer is then the first k of
  // those in found order, which that walk finds first (and then it ends).
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (!settled_ && floor_ != cap_) order = WalkOrder();
  if (poll_.Stopped()) return BestSeen();
  const bool own = std::is_sorted(order.begin(), order.end());
  if (own && walk_ == RankingWalk::Reordered) std::reverse(order.begin(), order.end());
  // A link names the first class of its course code: with a code that two
  // classes share, another order of the classes could name another class.
  if ((!own || walk_ == RankingWalk::Reordered) && !SharedCodeWithLinks()) return InOrder(order);
  std::fill(current_.begin(), current_.end(), NoSection);
  BuildBusySums();
  Descend(0);
  if (poll_.Stopped()) return BestSeen();
  FinishKept();
  return Collect(kept_, keptPool_);
}

bool TopSearch::SharedCodeWithLinks() const {
  if (!m_.HasLinks()) return false;
  for (std::size_t a = 0; a < table_.Classes.size(); ++a)
    for (std::size_t b = a + 1; b < table_.Classes.size(); ++b)
      if (table_.Classes[a].CourseCode == table_.Classes[b].CourseCode) return true;
  return false;
}

// The bounded walk alone, on a table whose classes are those of another
// in the order given (order[j]: the other table's class at place j), with
// that table's floor and its count of ratings so far: sections and ties
// as in the other table.
std::vector<RankedSchedule> TopSearch::RunReordered(const std::vector<int>& order, double floor,
                                                    std::uint64_t ratedBefore) {
  const int n = m_.n;
  ratings_ = ratedBefore;
  perm_ = order;
  walkPos_.assign(order.size(), 0);
  for (std::size_t j = 0; j < order.size(); ++j) walkPos_[static_cast<std::size_t>(order[j])] = static_cast<int>(j);
  floor_ = floor;
  current_.assign(static_cast<std::size_t>(n), NoSection);
  partial_.assign(static_cast<std::size_t>(n) + 1, Partial{});
  order_.assign(static_cast<std::size_t>(n), {});
  BuildRest();
  BuildBusySums();
  Descend(0);
  if (!poll_.Stopped()) FinishKept();
  return Collect(kept_, keptPool_);
}

}  // namespace ranking
