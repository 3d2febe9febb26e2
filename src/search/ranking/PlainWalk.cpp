#include <algorithm>

#include "search/ranking/TopSearch.h"

namespace ranking {
namespace {

// Steps of the plain walk that rates every compatible schedule, tried first:
// on a class set with few schedules it is cheaper than bounding them, and
// it counts them on the way. At least MinRateAllSteps (what the first 1,000
// are given: a set the walk finishes in that many is ranked faster by it
// than by bounds and a count, however few are wanted), and this many per
// schedule wanted.
constexpr std::int64_t MinRateAllSteps = 250'000;
constexpr std::int64_t RateAllStepsPerWanted = 250;
constexpr std::int64_t MaxRateAllSteps = 400'000;
// A subtree of the plain walk without any schedule is remembered when it
// took at least this many steps.
constexpr std::int64_t DeadMemoMinSteps = 32;

}  // namespace

// The plain walk first, within its budget: true when it rated every
// compatible schedule (the best k are in kept_, sorted, and the counts
// known) or was stopped; otherwise everything it kept is dropped.
bool TopSearch::TryRateAll() {
  const auto wanted = static_cast<std::int64_t>(std::min<std::size_t>(k_, MaxRateAllSteps));
  rateAllBudget_ = std::clamp(wanted * RateAllStepsPerWanted, MinRateAllSteps, MaxRateAllSteps);
  pathWeight_.assign(static_cast<std::size_t>(m_.n) + 1, 1);
  deadAtLevel_.assign(static_cast<std::size_t>(m_.n) + 1, 0);
  const std::size_t room = std::min<std::size_t>(TrimAt * k_, 4096);
  kept_.reserve(room);
  keptPool_.reserve(room * static_cast<std::size_t>(m_.n));
  const bool done = RateAll(0);
  if (done || poll_.Stopped()) {
    FinishKept();
    if (done && !weightOverflow_) counts_ = ScheduleCounts{BigCount(seq_), BigCount(weighted_)};
    return true;
  }
  kept_.clear();
  keptPool_.clear();
  freeSlots_.clear();
  bar_ = -std::numeric_limits<double>::infinity();
  seq_ = 0;
  // What it rated is dropped and rated again by the walk that follows.
  ratings_ = 0;
  if (progress_) *progress_ = RankingProgress{};
  std::fill(current_.begin(), current_.end(), NoSection);
  return false;
}

// Rates every compatible schedule below level k in the order found,
// keeping the best k_; false when the budget ran out or a stop was asked
// for. Dead subtrees that took long are remembered by their state and
// left out when met again.
bool TopSearch::RateAll(int k) {
  const int n = m_.n;
  const auto mine = m_.Choices(k);
  const Partial& here = partial_[static_cast<std::size_t>(k)];
  const std::uint64_t weightHere = pathWeight_[static_cast<std::size_t>(k)];
  const auto weightOf = [&](std::size_t i) {
    const std::uint64_t w = weight_ ? (*weight_)[static_cast<std::size_t>(k)][i] : 1u;
    std::uint64_t product = 0;
    weightOverflow_ = weightOverflow_ || __builtin_mul_overflow(weightHere, w, &product);
    return product;
  };
  // Above the last class, once the bar is set, the bound of the branch
  // may show that no choice of the last class passes it: they are counted
  // without a rating. Tried while it cuts often enough to pay.
  bool rate = true;
  if (k == n - 1 && bar_ > -std::numeric_limits<double>::infinity() && leafBound_.Worth()) {
    if (rest_.empty()) BuildRest();
    const double bound = Bound(here, rest_[static_cast<std::size_t>(k)], true);
    // An exact bound equal to the bar: only ties, found after what is kept.
    rate = byCredits_.empty() ? bound + BoundSlack >= bar_ : bound > bar_;
    leafBound_.Count(!rate);
  }
  const bool completed = m_.ForEachLive(k, [&](std::size_t i) {
    if (!poll_.Continue() || --rateAllBudget_ < 0) return false;
    current_[static_cast<std::size_t>(k)] = mine[i].Section;
    if (k == n - 1) {
      if (rate) {
        const double rating = RateWith(here, k, mine[i]);
        Saw(rating);
        Keep(rating);
      } else {
        ++seq_;
      }
      weightOverflow_ = weightOverflow_ || __builtin_add_overflow(weighted_, weightOf(i), &weighted_);
      return true;
    }
    return Below(k, i, weightOf(i));
  });
  if (!completed) return false;
  current_[static_cast<std::size_t>(k)] = NoSection;
  return true;
}

// The plain walk below choice i of class k (not the last class), its path
// of that weight; false when it was cut short.
bool TopSearch::Below(int k, std::size_t i, std::uint64_t weight) {
  if (!m_.Take(k, i)) return true;
  if (deadAtLevel_[static_cast<std::size_t>(k) + 1] > 0) {
    m_.Key(k + 1, deadKey_);
    if (dead_.Find(k + 1, deadKey_, StateMemo<Counts64>::Hash(k + 1, deadKey_))) return true;
  }
  Take(partial_[static_cast<std::size_t>(k)], partial_[static_cast<std::size_t>(k) + 1], k, m_.Choices(k)[i]);
  pathWeight_[static_cast<std::size_t>(k) + 1] = weight;
  const std::uint64_t rated = seq_;
  const std::int64_t budget = rateAllBudget_;
  if (!RateAll(k + 1)) return false;
  if (seq_ == rated && budget - rateAllBudget_ >= DeadMemoMinSteps) {
    m_.Key(k + 1, deadKey_);
    dead_.Add(k + 1, deadKey_, StateMemo<Counts64>::Hash(k + 1, deadKey_), Counts64{});
    ++deadAtLevel_[static_cast<std::size_t>(k) + 1];
  }
  return true;
}

}  // namespace ranking
