#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "search/OccupancyGrid.h"
#include "search/Rating.h"
#include "search/ranking/BoundMath.h"
#include "search/ranking/Branch.h"

// The bound of the start and end terms: each an average over the days with
// classes of a measure of the day's first start (or last end).
namespace ranking {

// An average over the days with classes: the days of p stay (each at best
// as good as it can still become), and of the days p does not use yet the
// best ones join as long as they raise the average. The term comes as a
// type, so that its measure is worked out inline. A class still to come
// that must meet ends some day at mandatoryEnd or later.
template <RatingTerm t>
double AveragedTimeTerm(double weight, Shape shape, int ps, int pe, std::span<const DayWindow> windows,
                        int mandatoryEnd) {
  if (weight == 0) return 0.0;
  const bool high = weight > 0;
  constexpr bool ofStart = std::find(StartTerms.begin(), StartTerms.end(), t) != StartTerms.end();
  const int peak = ofStart ? ps : pe;
  const auto f = [ps, pe](int x) { return TimeTermMeasure(t, x, ps, pe); };
  double sum = 0;
  int count = 0;
  std::array<double, Days> extra{};
  int extras = 0;
  double minUsed = std::numeric_limits<double>::max();
  for (const DayWindow& day : windows) {
    if (!day.open) continue;
    const Range range = ofStart ? OverInterval(shape, f, peak, day.startLo, day.startHi)
                                : OverInterval(shape, f, peak, day.endLo, day.endHi);
    const double v = high ? range.hi : range.lo;
    if (day.used) {
      sum += v;
      ++count;
      minUsed = std::min(minUsed, v);
    } else {
      extra[static_cast<std::size_t>(extras++)] = v;
    }
  }
  SortBestFirst(extra, extras, high);
  const auto greedy = [&](double s0, int c0) { return JoinedAverage(s0, c0, extra, extras, high); };
  double avg = greedy(sum, count);
  // That day is worth at most g.
  if (!ofStart && high && mandatoryEnd >= 0) {
    const double g = OverInterval(shape, f, peak, mandatoryEnd, 24 * 60).hi;
    if (count == 0 || minUsed > g) {
      double best = extras > 0 || count == 0 ? greedy(sum + g, count + 1) : -1;
      if (count > 0) best = std::max(best, greedy(sum - minUsed + g, count));
      avg = std::min(avg, best);
    }
  }
  return weight * avg;
}

// The separate bounds of the seven terms, summed.
inline double TimeTermsBound(const TermWeights& w, int ps, int pe, std::span<const DayWindow> windows,
                             int mandatoryEnd) {
  const auto averaged = [&](auto term, Shape shape) {
    constexpr RatingTerm t = decltype(term)::value;
    return AveragedTimeTerm<t>(WeightOf(w, t), shape, ps, pe, windows, mandatoryEnd);
  };
  double times = averaged(TermOf<RatingTerm::StartAt>{}, Shape::Peak);
  times += averaged(TermOf<RatingTerm::StartBefore>{}, Shape::Falling);
  times += averaged(TermOf<RatingTerm::StartAfter>{}, Shape::Rising);
  times += averaged(TermOf<RatingTerm::EndAt>{}, Shape::Peak);
  times += averaged(TermOf<RatingTerm::EndBefore>{}, Shape::Falling);
  times += averaged(TermOf<RatingTerm::EndAfter>{}, Shape::Rising);
  times += averaged(TermOf<RatingTerm::EndAsSoonAsPossible>{}, Shape::Falling);
  return times;
}

// The weighted sum of the start terms at every minute of the day, and of
// the end terms, for the bound that weighs them together.
inline std::pair<RangeMax, RangeMax> TimeTermSums(const TermWeights& w, int ps, int pe) {
  std::vector<double> starts(GridMinutes), ends(GridMinutes);
  for (int x = 0; x < GridMinutes; ++x) {
    const auto ux = static_cast<std::size_t>(x);
    for (const RatingTerm t : StartTerms) starts[ux] += WeightOf(w, t) * TimeTermMeasure(t, x, ps, pe);
    for (const RatingTerm t : EndTerms) ends[ux] += WeightOf(w, t) * TimeTermMeasure(t, x, ps, pe);
  }
  return {RangeMax(std::move(starts)), RangeMax(std::move(ends))};
}

// The start and end terms are averages over the same days: weighed
// together, each day is worth the best of their weighted sum (startsAt,
// endsAt: TimeTermSums) at one first start and one last end, and one set of
// days joins. A week of no class day at all is worth 0.
inline double JointTimeTermsBound(const RangeMax& startsAt, const RangeMax& endsAt, std::span<const DayWindow> windows,
                                  DaySet used) {
  double sum = 0;
  int count = 0;
  std::array<double, Days> extra{};
  int extras = 0;
  for (const DayWindow& day : windows) {
    if (!day.open) continue;
    const double v = startsAt.Max(day.startLo, day.startHi) + endsAt.Max(day.endLo, day.endHi);
    if (day.used) {
      sum += v;
      ++count;
    } else {
      extra[static_cast<std::size_t>(extras++)] = v;
    }
  }
  SortBestFirst(extra, extras, true);
  double avg = JoinedAverage(sum, count, extra, extras, true);
  if (used == 0) avg = std::max(avg, 0.0);
  return avg;
}

}  // namespace ranking
