#pragma once
#include "search/Rating.h"
#include "search/ranking/BoundMath.h"
#include "search/ranking/Branch.h"

// The bound of the MOST and LEAST day terms: the share of the class minutes
// that lies on those days.
namespace ranking {

// The share part / whole of a branch when the classes still to come add at
// most addPart to the part and addWhole to the whole: lowest when they add
// only elsewhere, highest when they add only to the part.
inline Range DayShare(int part, int whole, int addPart, int addWhole) {
  if (whole == 0) return {0, addPart > 0 ? 1.0 : 0.0};
  return {static_cast<double>(part) / (whole + addWhole), static_cast<double>(part + addPart) / (whole + addPart)};
}

// The separate bounds of both terms; the share of the LEAST days stretched
// as the rating stretches it (LeastDaysStretch).
inline void AddDayShareBound(double& bound, const TermWeights& w, Range mostShare, Range leastShare, int leastCount,
                             double stretch) {
  bound += Best(WeightOf(w, RatingTerm::MostHoursDays), mostShare);
  if (leastCount > 0)
    bound += Best(WeightOf(w, RatingTerm::LeastHoursDays),
                  {StretchedShare(stretch, leastShare.lo), StretchedShare(stretch, leastShare.hi)});
}

// Weighed together with the other terms (JointBound.cpp): N = the minutes on
// the days, D = all minutes, both adding up over the classes. The share on
// the MOST days is at most L + (N - L*D)/Dmax for its highest L; the share on
// the LEAST days is bounded from below the same way (N - l*D >= 0 for its
// least l), and its stretch, concave, lies above its chord.
struct ShareLinear {
  bool on = false;
  double weight = 0;  // 0 when not on
  double L = 0;
  double Of(int part, int whole) const { return weight * (part - L * whole); }
};

inline ShareLinear LinearMostShare(double& total, double w, const Partial& p, const Rest& r, Range mostShare) {
  const double tDmax = static_cast<double>(p.total) + r.addTotal;
  ShareLinear most{false, 0, mostShare.hi};
  if (w > 0 && p.total > 0) {
    most.on = true;
    total -= w * most.L;
    total += w * (most.L + (p.most - most.L * p.total) / tDmax);
    most.weight = w / tDmax;
  }
  return most;
}

inline ShareLinear LinearLeastShare(double& total, double w, const Partial& p, const Rest& r, Range leastShare,
                                    int leastCount, double stretch) {
  const double tDmax = static_cast<double>(p.total) + r.addTotal;
  ShareLinear least{false, 0, leastShare.lo};
  const double lL = least.L;
  const auto g = [&](double x) { return StretchedShare(stretch, x); };
  if (w < 0 && leastCount > 0 && p.total > 0) {
    least.on = true;
    const double hi = leastShare.hi;
    const double chord = hi > lL ? (g(hi) - g(lL)) / (hi - lL) : 0;
    total -= w * g(lL);
    total += w * (g(lL) + chord * (p.least - lL * p.total) / tDmax);
    least.weight = w * chord / tDmax;
  }
  return least;
}

}  // namespace ranking
