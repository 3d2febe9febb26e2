#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "search/OccupancyGrid.h"
#include "search/Rating.h"

// The arithmetic the ranking's bounds share: ranges of a measure, ratios
// summed over the classes, averages over days.
namespace ranking {

// The rating's weights, one per term.
using TermWeights = std::array<double, RatingTermCount>;
inline double WeightOf(const TermWeights& w, RatingTerm t) { return w[static_cast<std::size_t>(t)]; }

struct Range {
  double lo = 0, hi = 0;
};

// Contribution of weight w when the measure lies in r.
inline double Best(double w, Range r) { return w > 0 ? w * r.hi : w < 0 ? w * r.lo : 0; }

// What one choice of a class adds to the numerator and the denominator of a
// ratio the rating takes.
struct RatioTerm {
  int num = 0, den = 0;
};

// The sum over the groups (the terms of one class, group by group up to
// each groupEnd) of each group's least denominator (with Largest: its largest).
template <bool Largest>
inline long long DenominatorOverGroups(std::span<const RatioTerm> terms, std::span<const std::uint32_t> groupEnd) {
  long long sum = 0;
  std::uint32_t begin = 0;
  for (const std::uint32_t end : groupEnd) {
    if (end > begin) {
      int pick = terms[begin].den;
      for (std::uint32_t i = begin + 1; i < end; ++i)
        pick = Largest ? std::max(pick, terms[i].den) : std::min(pick, terms[i].den);
      sum += pick;
    }
    begin = end;
  }
  return sum;
}

// An upper bound, at most cap, on (num0 + sum of num) / (den0 + sum of den)
// when every group (the terms of one class, group by group up to each
// groupEnd) gives exactly one term; the least denominator must be positive.
// Dinkelbach's iteration: for a trial ratio t, the choice that maximises
// num - t * den gives F(t) >= 0 and the ratio of that choice (at most the
// best, and above t while F(t) > 0); no choice can pass t + F(t) / (least
// denominator), since num - t * den <= F(t) for every choice.
// The first trial ratio is from: any value gives a sound bound; the ratio of
// some choice (or 0 when no numerator is negative) lets the steps climb.
inline double MaxRatio(int num0, int den0, std::span<const RatioTerm> terms, std::span<const std::uint32_t> groupEnd,
                       double cap, double from = 0) {
  const long long least = den0 + DenominatorOverGroups<false>(terms, groupEnd);
  if (least <= 0) return cap;
  double t = from, upper = cap;
  for (int round = 0; round < 8; ++round) {
    long long num = num0, den = den0;
    std::uint32_t begin = 0;
    for (const std::uint32_t end : groupEnd) {
      double best = -std::numeric_limits<double>::infinity();
      RatioTerm pick{};
      for (std::uint32_t i = begin; i < end; ++i) {
        const double v = terms[i].num - t * terms[i].den;
        if (v > best) {
          best = v;
          pick = terms[i];
        }
      }
      num += pick.num;
      den += pick.den;
      begin = end;
    }
    const double f = static_cast<double>(num) - t * static_cast<double>(den);
    upper = std::min(upper, f <= 0 ? t : t + f / static_cast<double>(least));
    const double found = static_cast<double>(num) / static_cast<double>(den);  // den >= least > 0
    if (found <= t || upper - found < 1e-7) break;
    t = found;
  }
  return upper;
}

// The best and worst value of a per-day measure of the first start (or the
// last end) when that time may lie anywhere in [a, b].
enum class Shape { Peak, Falling, Rising };
template <typename F>
inline Range OverInterval(Shape shape, const F& f, int peak, int a, int b) {
  switch (shape) {
    case Shape::Peak: return {std::min(f(a), f(b)), f(std::clamp(peak, a, b))};
    case Shape::Falling: return {f(b), f(a)};
    case Shape::Rising: return {f(a), f(b)};
  }
  return {0, 1};
}

template <RatingTerm T>
using TermOf = std::integral_constant<RatingTerm, T>;

// The values of days that may join an average over days, best first for
// it: the highest when high, else the lowest.
[[gnu::always_inline]] inline void SortBestFirst(std::array<double, GridDays>& extra, int extras, bool high) {
  for (int i = 1; i < extras; ++i)
    for (int j = i; j > 0; --j) {
      auto& x = extra[static_cast<std::size_t>(j - 1)];
      auto& y = extra[static_cast<std::size_t>(j)];
      if (high ? x >= y : x <= y) break;
      std::swap(x, y);
    }
}

// The best an average over days can be (the highest when high, else the
// lowest) when the days that must count add up to sum over count and the
// others (extra, SortBestFirst) may join: they join best first while they
// improve it. Without a day that must count and not high, none joins: a week
// without class days gives 0.
[[gnu::always_inline]] inline double JoinedAverage(double sum, int count, const std::array<double, GridDays>& extra,
                                                   int extras, bool high) {
  double avg = count > 0 ? sum / count : 0;
  for (int i = 0; i < extras; ++i) {
    const double v = extra[static_cast<std::size_t>(i)];
    if (count > 0 && (high ? v <= avg : v >= avg)) break;
    if (count == 0 && !high) break;
    sum += v;
    ++count;
    avg = sum / count;
  }
  return avg;
}

// The largest of a list of values over any range of it, in constant time
// (a sparse table: the largest over every run of 2^j values).
class RangeMax {
 public:
  RangeMax() = default;
  explicit RangeMax(std::vector<double> values) {
    levels_.push_back(std::move(values));
    for (std::size_t width = 1; 2 * width <= levels_[0].size(); width *= 2) {
      const std::vector<double>& below = levels_.back();
      std::vector<double> level(below.size() - width);
      for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::max(below[i], below[i + width]);
      levels_.push_back(std::move(level));
    }
  }
  // The largest value from a to b (both included, clamped to the list).
  double Max(int a, int b) const {
    const int last = static_cast<int>(levels_[0].size()) - 1;
    const auto lo = static_cast<std::size_t>(std::clamp(std::min(a, b), 0, last));
    const auto hi = static_cast<std::size_t>(std::clamp(std::max(a, b), 0, last));
    const auto j = static_cast<std::size_t>(std::bit_width(hi - lo + 1) - 1);
    return std::max(levels_[j][lo], levels_[j][hi + 1 - (std::size_t{1} << j)]);
  }

 private:
  std::vector<std::vector<double>> levels_;
};

}  // namespace ranking
