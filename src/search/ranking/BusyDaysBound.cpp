#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "search/ranking/TimeTermsBound.h"
#include "search/ranking/TopSearch.h"

// The terms that depend only on the class minutes of each day, weighed
// together: the even spread, the MOST and LEAST shares, and (rated below
// neutral) compactness from below. They pull apart (an even week against
// heavy MOST days and light LEAST days), so their separate bounds, each at
// its own best week, add up to far more than any one week reaches. A
// class's choices add only a few different vectors of minutes per day (one
// per day pattern and length), so the sums the classes still to come can
// add are few, and each is rated exactly.
namespace ranking {
namespace {

// The most sums of minutes per day kept for one level; above it the
// levels up to there go without this bound.
constexpr std::size_t MaxBusySums = 1024;
// A level keeps its sums only when they are this many times fewer than the
// combinations of the classes from there on: rating every sum must cost
// far less than the walk below a branch it cuts.
constexpr double SumsPerCombination = 4;

using BusyVector = DayArray;

}  // namespace

// Per level, the different sums of class minutes per day that one choice
// of each class from there on adds (each class's choices open at the
// start), for the bounded walk. None when a choice meets a day for no
// minute (a day with classes then has no minutes, which the sums cannot
// tell), or when the rating depends on the credits alone (the bound is
// exact then).
void TopSearch::BuildBusySums() {
  const int n = m_.n;
  busyUse_.assign(static_cast<std::size_t>(n) + 1, BoundUse{});
  if (!byCredits_.empty()) return;
  startSum_.assign(GridMinutes, 0.0);
  endSum_.assign(GridMinutes, 0.0);
  const auto& w = rater_.Weights();
  for (int x = 0; x < GridMinutes; ++x) {
    const auto ux = static_cast<std::size_t>(x);
    for (const RatingTerm t : StartTerms) startSum_[ux] += WeightOf(w, t) * TimeTermMeasure(t, x, preferredStart_, preferredEnd_);
    for (const RatingTerm t : EndTerms) endSum_[ux] += WeightOf(w, t) * TimeTermMeasure(t, x, preferredStart_, preferredEnd_);
  }
  const int ps = preferredStart_, pe = preferredEnd_, scale = static_cast<int>(RatingStartEndScale);
  startKinks_ = {ps - scale, ps, ps + scale};
  endKinks_ = {pe - scale, pe, pe + scale, RatingEarliestEnd, RatingLatestEnd};
  for (int k = 0; k < n; ++k)
    for (const Choice& c : m_.Choices(k)) {
      if (c.Section == NoSection) continue;
      const auto& f = rater_.Facts(static_cast<std::size_t>(k), c.Section);
      for (unsigned days = f.days; days != 0; days &= days - 1)
        if (f.BusyOn(static_cast<std::size_t>(std::countr_zero(days))) <= 0) return;
    }
  std::vector<BusyVector> sums{BusyVector{}};
  std::vector<BusyVector> mine, next;
  double combinations = 1;
  for (int k = n - 1; k >= 0; --k) {
    mine.clear();
    const auto choices = m_.Choices(k);
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (!m_.Live(0, k, i)) continue;
      BusyVector v{};
      if (choices[i].Section != NoSection) {
        const auto& f = rater_.Facts(static_cast<std::size_t>(k), choices[i].Section);
        for (unsigned days = f.days; days != 0; days &= days - 1) {
          const auto d = static_cast<std::size_t>(std::countr_zero(days));
          v[d] = f.BusyOn(d);
        }
      }
      mine.push_back(v);
    }
    combinations *= static_cast<double>(mine.size());
    std::sort(mine.begin(), mine.end());
    mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    if (sums.size() * mine.size() > 16 * MaxBusySums) return;
    next.clear();
    for (const BusyVector& s : sums)
      for (const BusyVector& v : mine) {
        BusyVector t = s;
        for (std::size_t d = 0; d < Days; ++d) t[d] += v[d];
        next.push_back(t);
      }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    if (next.size() > MaxBusySums) return;
    sums.swap(next);
    if (static_cast<double>(sums.size()) * SumsPerCombination <= combinations)
      rest_[static_cast<std::size_t>(k)].busySums = sums;
  }
}

namespace {

// The best over lo..hi of a weighted sum of start or end terms by minute
// plus slope x the minute: the sum is straight between its kinks, so the
// best lies at a kink or an end.
double BestOnInterval(const std::vector<double>& sum, const std::vector<int>& kinks, int lo, int hi, double slope) {
  const auto at = [&](int x) { return sum[static_cast<std::size_t>(std::clamp(x, 0, GridMinutes - 1))] + slope * x; };
  double m = std::max(at(lo), at(hi));
  for (const int k : kinks)
    if (k > lo && k < hi) m = std::max(m, at(k));
  return m;
}

// Compactness below neutral against the start and end terms, which may
// want the same days short: for any mu > 0, -a/S <= mu*S - 2*sqrt(a*mu)
// (a = -weight x class minutes, S = the spans), and then each day's first
// start and last end are best apart (BestOnInterval). Eight mu, each the
// best for spans of 100%, 90%, ... 30% of the widest the days can become
// (mu = a/S^2 for a guess of a); the days' bests made once per number of
// class days D, when first asked for.
class CoupledTimes {
 public:
  CoupledTimes(std::span<const DayWindow> windows, const std::vector<double>& startSum,
               const std::vector<int>& startKinks, const std::vector<double>& endSum, const std::vector<int>& endKinks,
               double a0, int widest)
      : windows_(windows), startSum_(startSum), endSum_(endSum), startKinks_(startKinks), endKinks_(endKinks) {
    for (std::size_t j = 0; j < Mus; ++j) {
      const double s = widest * (1.0 - 0.1 * static_cast<double>(j));
      mus_[j] = std::max(a0, 1.0) / (s * s);
    }
  }
  // The most compactness (its weighted measure, -a/S) and the start and end
  // terms add together on the D class days of days.
  double Best(double a, int classDays, unsigned days) {
    const auto D = static_cast<std::size_t>(classDays);
    if (!made_[D]) Make(classDays);
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < Mus; ++j) {
      double v = -2 * std::sqrt(a * mus_[j]);
      for (unsigned ds = days; ds != 0; ds &= ds - 1)
        v += dayBest_[j][D][static_cast<std::size_t>(std::countr_zero(ds))];
      least = std::min(least, v);
    }
    return least;
  }

 private:
  static constexpr std::size_t Mus = 8;
  void Make(int classDays) {
    const auto D = static_cast<std::size_t>(classDays);
    made_[D] = true;
    for (std::size_t j = 0; j < Mus; ++j)
      for (std::size_t d = 0; d < windows_.size(); ++d) {
        const DayWindow& day = windows_[d];
        dayBest_[j][D][d] = 0;
        if (!day.open) continue;
        const double mu = mus_[j] * classDays;
        dayBest_[j][D][d] = (BestOnInterval(startSum_, startKinks_, day.startLo, day.startHi, -mu) +
                             BestOnInterval(endSum_, endKinks_, day.endLo, day.endHi, mu)) /
                            classDays;
      }
  }
  std::span<const DayWindow> windows_;
  const std::vector<double>&startSum_, &endSum_;
  const std::vector<int>&startKinks_, &endKinks_;
  std::array<double, Mus> mus_{};
  std::array<std::array<std::array<double, Days>, Days + 1>, Mus> dayBest_;  // [mu][D][day], once made
  std::array<bool, Days + 1> made_{};
};

}  // namespace

// Each day's best of the start and end terms, as a day of its own.
std::array<double, Days> TopSearch::DayTimes(std::span<const DayWindow> windows) const {
  std::array<double, Days> dayTimes{};
  if (timeTerms_ == 0) return dayTimes;
  for (std::size_t d = 0; d < windows.size(); ++d) {
    if (!windows[d].open) continue;
    DayWindow day = windows[d];
    day.used = true;
    const std::span<const DayWindow> one(&day, 1);
    dayTimes[d] = timeTerms_ >= 2 ? JointTimeTermsBound(startsAt_, endsAt_, one, 1)
                                  : TimeTermsBound(rater_.Weights(), preferredStart_, preferredEnd_, one, -1);
  }
  return dayTimes;
}

// The most the terms of the class minutes per day (even spread, the MOST
// and LEAST shares, compactness) and the start and end terms can add for
// any completion of p by the classes of r: each sum of theirs rated
// exactly (compactness below neutral over the widest the days can become,
// or with the start and end terms through CoupledTimes; above neutral over
// the least spans), the start and end terms averaged over the days it has
// classes on, each day at its best; or, as soon as one sum reaches enough
// (at least need), just that: no better than the separate bounds.
double TopSearch::BusyTermsBest(const Partial& p, const Rest& r, std::span<const DayWindow> windows,
                                Range compact, double need) const {
  const auto& w = rater_.Weights();
  auto W = [&](RatingTerm t) { return w[static_cast<std::size_t>(t)]; };
  const double wEven = W(RatingTerm::EvenSpread), wMost = W(RatingTerm::MostHoursDays),
               wLeast = leastCount_ > 0 ? W(RatingTerm::LeastHoursDays) : 0.0,
               wCompact = W(RatingTerm::Compact);
  const double stretch = LeastDaysStretch(rater_.LastDay(), leastCount_);
  int widest = 0;
  for (const DayWindow& day : windows)
    if (day.open) widest += day.endHi - day.startLo;
  const unsigned mostDays = prefs_.MostHoursDays, leastDays = prefs_.LeastHoursDays;
  const int lastDay = rater_.LastDay();
  const std::array<double, Days> dayTimes = DayTimes(windows);
  const bool lagrange = wCompact < 0 && timeTerms_ > 0 && widest > 0;
  std::optional<CoupledTimes> coupled;
  if (lagrange)
    coupled.emplace(windows, startSum_, startKinks_, endSum_, endKinks_, -wCompact * (p.total + r.minTotal), widest);
  double best = -std::numeric_limits<double>::infinity();
  for (const DayArray& add : r.busySums) {
    int classDays = 0, total = 0, most = 0, least = 0, maxBusy = 0, minBusy = std::numeric_limits<int>::max();
    int spans = 0;  // the least the spans of its days can be
    double times = 0;
    unsigned days = 0;
    for (int d = 0; d <= lastDay; ++d) {
      const auto ud = static_cast<std::size_t>(d);
      const int b = p.busy[ud] + add[ud];
      if (b <= 0) continue;
      ++classDays;
      days |= 1u << d;
      times += dayTimes[ud];
      total += b;
      spans += std::max(b, p.last[ud] - p.first[ud]);
      maxBusy = std::max(maxBusy, b);
      minBusy = std::min(minBusy, b);
      most += static_cast<int>((mostDays >> d) & 1u) * b;
      least += static_cast<int>((leastDays >> d) & 1u) * b;
    }
    double v = 0;
    if (classDays > 0) {
      if (wEven != 0) v += wEven * (classDays > 1 ? 1 - static_cast<double>(maxBusy - minBusy) / maxBusy : 1.0);
      times /= classDays;
      if (wCompact < 0) {
        // Compactness is at most 1: the terms of the times alone less the
        // whole weight, or the coupled bound, whichever is more.
        const double apart =
            times + wCompact * std::max(compact.lo, widest > 0 ? std::min(1.0, static_cast<double>(total) / widest) : 1.0);
        v += coupled ? std::min(apart, std::max(times + wCompact, coupled->Best(-wCompact * total, classDays, days)))
                     : apart;
      } else {
        v += times;
        if (wCompact > 0)
          v += wCompact * std::min(compact.hi, spans > 0 ? std::min(1.0, static_cast<double>(total) / spans) : 1.0);
      }
      v += wMost * static_cast<double>(most) / total;
      if (wLeast != 0) v += wLeast * StretchedShare(stretch, static_cast<double>(least) / total);
    }
    if (v >= need) return v;
    best = std::max(best, v);
  }
  return best;
}

}  // namespace ranking
