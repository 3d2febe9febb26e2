#pragma once
#include "search/ranking/BoundMath.h"
#include "search/ranking/Branch.h"

// The bound of the wanted breaks: their cost adds up over the classes, so
// the cost of any completion lies between the branch's cost plus the least
// the classes still to come can add and plus the most.
namespace ranking {

inline Range BreakCostRange(const Partial& p, const Rest& r) {
  return {p.breakCost + r.minBreak, p.breakCost + r.maxBreak};
}

// Weighed together with the other terms (JointBound.cpp): the branch's cost
// exactly in place of its range, and each choice then adds its own cost.
struct BreaksLinear {
  double weight = 0;  // 0: not weighed together
  double Of(const Option& o) const { return weight * o.breakCost; }
};

inline BreaksLinear LinearBreaks(double& total, double w, const Partial& p, const Rest& r) {
  if (w == 0) return {};
  total -= Best(w, BreakCostRange(p, r));
  total += w * p.breakCost;
  return {w};
}

}  // namespace ranking
