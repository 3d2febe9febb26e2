#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "search/ranking/BoundMath.h"
#include "search/ranking/Branch.h"

// The bound of compactness: the class minutes of the days with classes over
// their spans (first start to last end).
namespace ranking {

// The idle time of day d of the branch (one it uses) that the classes still
// to come can fill: only by what still meets between its first start and
// its last end.
inline int GapFill(const Partial& p, const Rest& r, int d) {
  const auto ud = static_cast<std::size_t>(d);
  if (!(r.reach & (1u << d))) return 0;
  const int within = std::min<int>(p.last[ud], r.maxEnd[ud]) - std::max<int>(p.first[ud], r.minStart[ud]);
  return std::max(0, std::min({p.last[ud] - p.first[ud] - p.busy[ud], r.addBusy[ud], within}));
}

// The range of the measure for a branch of busy class minutes over span
// (on its days), to which the classes still to come add at most add minutes
// (of which gapFill can fill idle time): idle time can only be filled by
// what is still to come, and time added outside the spans of p adds at
// least as much span. At least (when it costs, w < 0) the fewest class
// minutes over the widest the days can become (a week of no class day at
// all is 0).
inline Range CompactnessRange(double w, int busy, int span, int add, int gapFill, int usedDays, int minTotal,
                              std::span<const DayWindow> windows) {
  double hi = 1, lo = 0;
  if (span > 0) {
    const int fill = std::min(gapFill, add);
    hi = std::min(1.0, static_cast<double>(busy + add) / (span + add - fill));
  }
  if (w < 0 && usedDays > 0) {
    int widest = 0;
    for (const DayWindow& day : windows)
      if (day.open) widest += day.endHi - day.startLo;
    lo = widest > 0 ? std::min(1.0, static_cast<double>(busy + minTotal) / widest) : 1.0;
  }
  return {lo, hi};
}

// The compactness of any completion of p is at most its class minutes over
// a lower bound of its span, summed class by class over the choices each
// class can take (MaxRatio): what a choice adds to the class minutes is
// exact, and its idle time is counted from below. On a day of p, a choice
// inside p's span fills idle time with its minutes; one after p's last
// end (before p's first start) leaves idle at least the minutes from the
// latest end of p or of any choice still to come before it (up to the
// earliest start after it), and those stretches of different choices do
// not overlap. On a day p does not use, each choice but the first of the
// day leaves idle at least the minutes since the latest end of a choice
// before it; the first is counted the same and taken off again by the
// day's newDayGap (the most any choice is counted there). Fills terms, one
// per option still open (live), and gives the denominator's start.
inline int CompactTerms(const Partial& p, const Rest& r, DaySet used, int span, int lastDay,
                        std::span<const std::uint32_t> live, std::vector<RatioTerm>& terms) {
  terms.resize(live.size());
  int den0 = span;
  for (int d = 0; d <= lastDay; ++d)
    if (!(used & (1u << d))) den0 -= r.newDayGap[static_cast<std::size_t>(d)];
  RatioTerm* out = terms.data();
  for (const std::uint32_t index : live) {
    const Option& o = r.options[index];
    const int len = o.end - o.start;
    int num = 0, idle = 0;
    for (unsigned days = o.days; days != 0; days &= days - 1) {
      const int d = std::countr_zero(days);
      const auto ud = static_cast<std::size_t>(d);
      num += len;
      if (!(used & (1u << d))) {
        if (o.prevEnd[ud] >= 0) idle += o.start - o.prevEnd[ud];
      } else if (o.start > p.last[ud]) {
        idle += o.start - std::max<int>(p.last[ud], o.prevEnd[ud]);
      } else if (o.end < p.first[ud]) {
        idle += std::min<int>(p.first[ud], o.nextStart[ud]) - o.end;
      } else {
        idle -= len;
      }
    }
    *out++ = {num, num + idle};
  }
  return den0;
}

// The compactness of any completion of p is at least its class minutes
// over an upper bound of its span, summed class by class: on a day of p a
// choice stretches the span by at most what it lies outside it (what the
// choices together stretch it is at most the sum), and on a day p does not
// use the span is at most the sum over its choices of their end less the
// earliest start still to come that day. Fills terms with the minutes and
// the stretch of every option still open, and gives the span of p.
inline int CompactLowTerms(const Partial& p, const Rest& r, DaySet used, int span, std::span<const std::uint32_t> live,
                           std::vector<RatioTerm>& terms) {
  terms.resize(live.size());
  RatioTerm* out = terms.data();
  for (const std::uint32_t index : live) {
    const Option& o = r.options[index];
    const int len = o.end - o.start;
    int num = 0, stretch = 0;
    for (unsigned days = o.days; days != 0; days &= days - 1) {
      const int d = std::countr_zero(days);
      const auto ud = static_cast<std::size_t>(d);
      num += len;
      if (used & (1u << d)) {
        stretch += std::max(0, o.end - p.last[ud]) + std::max(0, p.first[ud] - o.start);
      } else {
        stretch += o.end - std::min<int>(o.start, r.minStart[ud]);
      }
    }
    *out++ = {num, stretch};
  }
  return span;
}

// Weighed together with the other terms (JointBound.cpp). When compactness
// counts (w > 0): N = class minutes, D = the lower bound of the span
// (CompactTerms), and the measure is at most L + (N - L*D)/Dmax for the most
// L of N/D. When it costs (w < 0): D = the upper bound of the span
// (CompactLowTerms); N - L*D >= 0 for the least ratio L (the most of -N/D),
// so the measure is at least L + (N - L*D)/Dmax, and the weight is below 0.
enum class CompactJoint { None, Counts, Costs };
inline CompactJoint CompactJointKind(double w, int span, int usedDays, double compactLo) {
  if (w > 0 && span > 0) return CompactJoint::Counts;
  if (w < 0 && usedDays > 0 && compactLo < 1) return CompactJoint::Costs;
  return CompactJoint::None;
}

struct CompactLinear {
  bool on = false;
  double L = 0, weight = 0;                       // weight: the term's over Dmax
  const std::vector<RatioTerm>* terms = nullptr;  // one per option still open
  double Of(std::size_t i) const { return weight * ((*terms)[i].num - L * (*terms)[i].den); }
};

// Off when the linear bound cannot improve on the separate one.
inline CompactLinear LinearCompactness(double& total, CompactJoint kind, double w, const Partial& p, const Rest& r,
                                       DaySet used, int span, int busy, double compactHi, double compactLo, int lastDay,
                                       std::span<const std::uint32_t> live, std::span<const std::uint32_t> groupEnd,
                                       std::vector<RatioTerm>& compact, std::vector<RatioTerm>& negated) {
  CompactLinear c;
  int den0 = 0;
  double cL = 0;
  if (kind == CompactJoint::Counts) {
    den0 = CompactTerms(p, r, used, span, lastDay, live, compact);
    cL = MaxRatio(busy, den0, compact, groupEnd, std::numeric_limits<double>::infinity());
  } else {
    den0 = CompactLowTerms(p, r, used, span, live, compact);
    negated.resize(compact.size());
    for (std::size_t j = 0; j < compact.size(); ++j) negated[j] = {-compact[j].num, compact[j].den};
    cL = -MaxRatio(-busy, den0, negated, groupEnd, 0.0, -1.0);
    if (cL <= compactLo) return c;
  }
  const long long dmax = den0 + DenominatorOverGroups<true>(compact, groupEnd);
  if (dmax <= 0 || !std::isfinite(cL)) return c;
  const double cDmax = static_cast<double>(dmax);
  c = {true, cL, w / cDmax, &compact};
  total -= w * (kind == CompactJoint::Counts ? compactHi : compactLo);
  total += w * (cL + (busy - cL * den0) / cDmax);
  return c;
}

}  // namespace ranking
