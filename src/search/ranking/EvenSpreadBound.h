#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "search/Rating.h"
#include "search/ranking/BoundMath.h"
#include "search/ranking/Branch.h"

// The bound of the even spread: the minutes of the lightest class day over
// those of the heaviest.
namespace ranking {

// The most pairs of days whose ratio of minutes the even-spread bound works
// out for one branch, the most promising first.
inline constexpr std::size_t MaxEvenPairs = 6;

// The most day d of the branch can hold once the classes still to come are
// added: the least of these over the branch's days bounds its lightest day.
inline int DayRoom(const Partial& p, const Rest& r, std::size_t d) { return p.busy[d] + r.addBusy[d]; }

// The lightest day of p can grow by what can still be added on it (room, the
// least DayRoom of its days), the heaviest cannot shrink. At least the least
// any class day can hold (a day of p its minutes now, a day that joins its
// shortest section) over the most any day can reach.
inline Range EvenSpreadRange(double w, const Partial& p, const Rest& r, DaySet used, int usedDays, int maxBusy,
                             int room, int lastDay) {
  double hi = 1;
  if (usedDays >= 2 && maxBusy > 0) {
    hi = std::min(1.0, static_cast<double>(room) / maxBusy);
  }
  double lo = 0;
  if (w < 0 && usedDays >= 2) {
    int lightest = std::numeric_limits<int>::max(), heaviest = 0;
    for (int d = 0; d <= lastDay; ++d) {
      const auto ud = static_cast<std::size_t>(d);
      if (used & (1u << d)) {
        lightest = std::min(lightest, p.busy[ud]);
        heaviest = std::max(heaviest, p.busy[ud] + r.addBusy[ud]);
      } else if (r.reach & (1u << d)) {
        // A day that joins holds at least its shortest section.
        lightest = std::min(lightest, r.shortest[ud]);
        heaviest = std::max(heaviest, r.addBusy[ud]);
      }
    }
    if (heaviest > 0) lo = std::min(1.0, static_cast<double>(lightest) / heaviest);
  }
  return {lo, hi};
}

// Weighed together with the other terms (JointBound.cpp): the lightest day's
// final minutes over the heaviest's are at most those of any day a of p over
// those of any other day b, and the most that ratio can reach, each class
// adding its minutes on a and on b through the same choice, is worked out
// (MaxRatio) for the pairs most likely to give the least; the least found is
// L, and the measure is at most L + (N - L*D)/Dmax.
struct EvenLinear {
  bool on = false;
  int light = -1, heavy = -1;
  double L = 0, weight = 0;  // weight: the term's over Dmax
  double Of(const Option& o) const {
    const int len = o.end - o.start;
    return weight * (((o.days >> light) & 1 ? len : 0) - L * ((o.days >> heavy) & 1 ? len : 0));
  }
};

inline EvenLinear LinearEvenSpread(double& total, double w, const Partial& p, const Rest& r, DaySet used, int usedDays,
                                   int maxBusy, double evenHi, int lastDay, std::span<const std::uint32_t> live,
                                   std::span<const std::uint32_t> groupEnd, std::vector<RatioTerm>& onDays) {
  EvenLinear even;
  int heavy = -1, light = -1;
  double eL = 0, eDmax = 0;
  if (w > 0 && usedDays >= 2 && maxBusy > 0) {
    struct Pair {
      double cheap;
      int a, b;
    };
    std::array<Pair, Days * Days> pairs{};
    std::size_t count = 0;
    for (int a = 0; a <= lastDay; ++a) {
      if (!(used & (1u << a))) continue;
      for (int b = 0; b <= lastDay; ++b) {
        if (b == a || !(used & (1u << b)) || p.busy[static_cast<std::size_t>(b)] <= 0) continue;
        const double cheap =
            static_cast<double>(p.busy[static_cast<std::size_t>(a)] + r.addBusy[static_cast<std::size_t>(a)]) /
            p.busy[static_cast<std::size_t>(b)];
        pairs[count++] = {cheap, a, b};
      }
    }
    std::sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Pair& x, const Pair& y) { return x.cheap < y.cheap; });
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < count && i < MaxEvenPairs; ++i) {
      const Pair& pair = pairs[i];
      if (pair.cheap >= least) break;
      onDays.resize(live.size());
      for (std::size_t j = 0; j < live.size(); ++j) {
        const Option& o = r.options[live[j]];
        const int len = o.end - o.start;
        onDays[j] = {(o.days >> pair.a) & 1u ? len : 0, (o.days >> pair.b) & 1u ? len : 0};
      }
      const double ratio = MaxRatio(p.busy[static_cast<std::size_t>(pair.a)], p.busy[static_cast<std::size_t>(pair.b)],
                                    onDays, groupEnd, pair.cheap);
      if (ratio < least) {
        least = ratio;
        light = pair.a;
        heavy = pair.b;
        eDmax = p.busy[static_cast<std::size_t>(pair.b)] +
                static_cast<double>(DenominatorOverGroups<true>(onDays, groupEnd));
      }
    }
    // Only below 1: past it (the pair can come out even or the other way
    // round) a linear bound of min(1, N/D) can pass 1 and loosen the rest.
    if (heavy >= 0 && least <= 1) {
      even.on = true;
      eL = least;
      total -= w * evenHi;
      total +=
          w * (eL + (p.busy[static_cast<std::size_t>(light)] - eL * p.busy[static_cast<std::size_t>(heavy)]) / eDmax);
    }
  }
  even.light = light;
  even.heavy = heavy;
  even.L = eL;
  even.weight = even.on ? w / eDmax : 0;
  return even;
}

}  // namespace ranking
