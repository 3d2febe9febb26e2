#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "search/ranking/BreaksBound.h"
#include "search/ranking/CompactnessBound.h"
#include "search/ranking/CreditsBound.h"
#include "search/ranking/DayShareBound.h"
#include "search/ranking/EvenSpreadBound.h"
#include "search/ranking/TimeTermsBound.h"
#include "search/ranking/TopSearch.h"

namespace ranking {
namespace {

// Below this many sums of minutes per day, their bound is tried before the
// joint bound (it costs less); above, only when the joint bound keeps the
// branch.
constexpr std::size_t FewBusySums = 256;

}  // namespace

// The most the rating of any completion of p by the classes from k on can
// reach: the sum of one bound per family of terms, each in its own file;
// quick: from the terms bounded one by one only, none weighed together.
double TopSearch::Bound(const Partial& p, const Rest& r, bool quick) const {
  if (!byCredits_.empty()) return ByCreditsBound(p.credits + r.minCredits, p.credits + r.maxCredits);
  const auto& w = rater_.Weights();
  auto W = [&](RatingTerm t) { return w[static_cast<std::size_t>(t)]; };
  double bound = 0;

  AddCreditsBound(bound, w, prefs_.OptimumCredits, p.credits + r.minCredits, p.credits + r.maxCredits);
  bound += Best(W(RatingTerm::WantedBreaks), BreakCostRange(p, r));

  const DaySet considered = DaysUpTo(rater_.LastDay());
  const DaySet used = p.used & considered;
  int span = 0, busy = 0, maxBusy = 0, usedDays = 0, add = 0, gapFill = 0;
  int room = std::numeric_limits<int>::max();
  std::array<DayWindow, Days> window;
  for (int d = 0; d <= rater_.LastDay(); ++d) {
    const auto ud = static_cast<std::size_t>(d);
    add += r.addBusy[ud];
    const bool isUsed = (used & (1u << d)) != 0, reachable = (r.reach & (1u << d)) != 0;
    if (isUsed && reachable) {
      window[ud] = {true,        true,       std::min<int>(p.first[ud], r.minStart[ud]),
                    p.first[ud], p.last[ud], std::max<int>(p.last[ud], r.maxEnd[ud])};
    } else if (isUsed) {
      window[ud] = {true, true, p.first[ud], p.first[ud], p.last[ud], p.last[ud]};
    } else if (reachable) {
      window[ud] = {true, false, r.minStart[ud], r.maxStart[ud], r.minEnd[ud], r.maxEnd[ud]};
    } else {
      window[ud].open = false;
    }
    if (!isUsed) continue;
    ++usedDays;
    span += p.last[ud] - p.first[ud];
    busy += p.busy[ud];
    maxBusy = std::max(maxBusy, p.busy[ud]);
    room = std::min(room, DayRoom(p, r, ud));
    gapFill += GapFill(p, r, d);
  }
  // No class adds more than its largest choice, whatever the days.
  add = std::min(add, r.addTotal);
  const std::span<const DayWindow> windows(window.data(), static_cast<std::size_t>(rater_.LastDay()) + 1);

  const Range compact =
      CompactnessRange(W(RatingTerm::Compact), busy, span, add, gapFill, usedDays, r.minTotal, windows);
  bound += Best(W(RatingTerm::Compact), compact);
  const Range even = EvenSpreadRange(W(RatingTerm::EvenSpread), p, r, used, usedDays, maxBusy, room, rater_.LastDay());
  bound += Best(W(RatingTerm::EvenSpread), even);

  const Range mostShare = DayShare(p.most, p.total, r.addMost, r.addTotal);
  const double stretch = LeastDaysStretch(rater_.LastDay(), leastCount_);
  const Range leastShare = DayShare(p.least, p.total, r.addLeast, r.addTotal);
  AddDayShareBound(bound, w, mostShare, leastShare, leastCount_, stretch);

  double times = TimeTermsBound(w, preferredStart_, preferredEnd_, windows, r.mandatoryEnd);
  // The start and end terms weighed together: worked out only for a branch
  // the separate bounds keep, and where it seldom cuts one only now and then.
  const double cut = Cut();
  BoundUse& timesUse = timesUse_[static_cast<std::size_t>(r.level)];
  if (!quick && timeTerms_ >= 2 && bound + times + BoundSlack >= cut && timesUse.Worth()) {
    const double avg = JointTimeTermsBound(startsAt_, endsAt_, windows, used);
    timesUse.Count(bound + avg + BoundSlack < cut);
    times = std::min(times, avg);
  }
  bound += times;
  // The terms of the minutes per day weighed together, with the start and
  // end terms averaged over the days each week has classes on: where they
  // cut the branch, what they give in place of their separate bounds (else
  // the bound as it is). Tried only now and then where it seldom cuts; with
  // many sums to rate, only for a branch the joint bound below keeps.
  // (Weighed against the sum of the separate bounds as it stands here.)
  const double separate = bound;
  const auto byBusyDays = [&](double kept) {
    // (The sums and their uses are made for the bounded walk only.)
    const auto level = static_cast<std::size_t>(r.level);
    if (quick || r.busySums.empty() || level >= busyUse_.size() || cut == -std::numeric_limits<double>::infinity() ||
        kept + BoundSlack < cut)
      return kept;
    BoundUse& busyUse = busyUse_[level];
    if (!busyUse.Worth()) return kept;
    double busySep = Best(W(RatingTerm::EvenSpread), even);
    AddDayShareBound(busySep, w, mostShare, leastShare, leastCount_, stretch);
    busySep += Best(W(RatingTerm::Compact), compact) + times;
    const double need = busySep + (cut - BoundSlack - separate);
    const double busyBest = BusyTermsBest(p, r, windows, compact, need);
    busyUse.Count(busyBest < need);
    return busyBest < need ? separate - busySep + busyBest : kept;
  };
  const bool fewSums = r.busySums.size() <= FewBusySums;
  if (fewSums) bound = std::min(bound, byBusyDays(bound));
  const auto done = [&](double b) { return fewSums ? b : byBusyDays(b); };
  // The bound that weighs each class's choices together costs more: only
  // for a branch the sum above would keep.
  if (quick || r.options.empty() || cut == -std::numeric_limits<double>::infinity() || bound + BoundSlack < cut)
    return done(bound);
  // Where it seldom cuts a branch (shallow levels, many options), it is
  // tried only now and then.
  BoundUse& use = jointUse_[static_cast<std::size_t>(r.level)];
  if (!use.Worth()) return done(bound);
  const double joint = Joint(
      p, r, bound, cut,
      JointInput{used, busy, span, usedDays, maxBusy, compact.hi, compact.lo, even.hi, mostShare, leastShare, stretch});
  use.Count(joint + BoundSlack < cut);
  return done(std::min(bound, joint));
}

// The ratings by credits, when the rating depends on them alone: the terms
// of a weight other than 0 are the credit terms and the two day-set terms,
// and those cancel (both sets empty, or both every considered day: the
// share of either is 0 without class minutes, else 1). Checked bit for bit
// with the rater, with and without class minutes, for every total of
// credits a schedule can have.
void TopSearch::BuildByCredits() {
  const auto& w = rater_.Weights();
  for (std::size_t t = 0; t < RatingTermCount; ++t) {
    const auto term = static_cast<RatingTerm>(t);
    if (w[t] != 0 && term != RatingTerm::ExactCredits && term != RatingTerm::FewerCredits &&
        term != RatingTerm::MoreCredits && term != RatingTerm::MostHoursDays && term != RatingTerm::LeastHoursDays)
      return;
  }
  const DaySet considered = DaysUpTo(rater_.LastDay());
  const DaySet most = prefs_.MostHoursDays & considered, least = prefs_.LeastHoursDays & considered;
  if (most != least || (most != 0 && most != considered)) return;
  long lo = 0, hi = 0;
  for (const ClassRecord& c : table_.Classes) {
    lo += std::min<long>(0, c.Credits);
    hi += std::max<long>(0, c.Credits);
  }
  constexpr long MaxSpread = 4096;
  if (hi - lo > MaxSpread) return;
  std::vector<double> ratings;
  for (long credits = lo; credits <= hi; ++credits) {
    ScheduleRater::DayStats none;
    none.credits = static_cast<int>(credits);
    ScheduleRater::DayStats some = none;
    some.used = 1;
    some.first[0] = 8 * 60;
    some.last[0] = 9 * 60;
    some.busy[0] = 60;
    const double rating = rater_.RateStats(none);
    if (rater_.RateStats(some) != rating) return;
    ratings.push_back(rating);
  }
  byCredits_ = std::move(ratings);
  byCreditsFrom_ = static_cast<int>(lo);
}

// The most rating of credits from lo to hi (byCredits_ set).
double TopSearch::ByCreditsBound(int lo, int hi) const {
  const long from = std::max<long>(0, long{lo} - byCreditsFrom_);
  const long to = std::min<long>(static_cast<long>(byCredits_.size()) - 1, long{hi} - byCreditsFrom_);
  double best = -std::numeric_limits<double>::infinity();
  for (long i = from; i <= to; ++i) best = std::max(best, byCredits_[static_cast<std::size_t>(i)]);
  return best;
}

// In a walk in another order than the table's, with k kept and an exact
// bound: whether every completion of the branch (the classes at places up
// to k chosen) comes after the k-th kept in found order, which compares
// the sections class by class in the table's order. A class still open
// takes one of its choices open at level k, the least of them at least:
// below the k-th's a completion may come first, above it none does, and
// equal to it only those that take it are compared on.
bool TopSearch::FoundAfterKth(int k) const {
  return AfterKth([&](int at) { return at > k ? FirstOpen(k, at) : current_[static_cast<std::size_t>(at)]; });
}

}  // namespace ranking
