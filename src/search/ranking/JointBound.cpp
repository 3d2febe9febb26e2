#include <limits>
#include <span>

#include "search/ranking/BreaksBound.h"
#include "search/ranking/CompactnessBound.h"
#include "search/ranking/DayShareBound.h"
#include "search/ranking/EvenSpreadBound.h"
#include "search/ranking/TopSearch.h"

namespace ranking {

// The terms that add up over the classes still to come, weighed together:
// each is bounded by a sum over the classes of what one choice of the
// class adds, so a class adds to all of them through the same choice
// (the bound is the best choice of each class). A ratio N/D (the measure,
// or a bound of it) whose best over the completions is at most L has
// N - L*D <= 0 for every completion, so N/D <= L + (N - L*D)/Dmax with
// Dmax the largest D; N and D add up over the classes. Each family's linear
// form is in its bound's file; the other terms keep their separate bounds.
double TopSearch::Joint(const Partial& p, const Rest& r, double bound, double cut, const JointInput& in) const {
  const auto& w = rater_.Weights();
  auto W = [&](RatingTerm t) { return w[static_cast<std::size_t>(t)]; };
  // The options still open on this path (the domains of the level), class
  // by class.
  live_.clear();
  liveEnd_.clear();
  {
    std::uint32_t begin = 0;
    for (const std::uint32_t end : r.groupEnd) {
      const std::size_t before = live_.size();
      const bool narrowed = end > begin && m_.Narrowed(r.level, r.options[begin].klass);
      for (std::uint32_t i = begin; i < end; ++i)
        if (!narrowed || m_.Live(r.level, r.options[i].klass, r.options[i].choice)) live_.push_back(i);
      if (live_.size() > before) liveEnd_.push_back(static_cast<std::uint32_t>(live_.size()));
      begin = end;
    }
  }
  const std::span<const std::uint32_t> groupEnd = liveEnd_;
  double total = bound;
  const EvenLinear even = LinearEvenSpread(total, W(RatingTerm::EvenSpread), p, r, in.used, in.usedDays, in.maxBusy,
                                           in.evenHi, rater_.LastDay(), live_, groupEnd, evenScratch_);
  const ShareLinear most = LinearMostShare(total, W(RatingTerm::MostHoursDays), p, r, in.mostShare);
  const ShareLinear least =
      LinearLeastShare(total, W(RatingTerm::LeastHoursDays), p, r, in.leastShare, leastCount_, in.stretch);
  const BreaksLinear breaks = LinearBreaks(total, W(RatingTerm::WantedBreaks), p, r);
  const CompactJoint compactKind = CompactJointKind(W(RatingTerm::Compact), in.span, in.usedDays, in.compactLo);
  if (compactKind == CompactJoint::None && !even.on && !most.on && !least.on && breaks.weight == 0) return bound;
  // The sum over the classes of their best choice.
  const auto sumBest = [&](const CompactLinear* compact) {
    double sum = 0;
    std::uint32_t begin = 0;
    for (const std::uint32_t end : groupEnd) {
      double best = -std::numeric_limits<double>::infinity();
      for (std::uint32_t i = begin; i < end; ++i) {
        const Option& o = r.options[live_[i]];
        double v = breaks.Of(o) + most.Of(o.most, o.total) + least.Of(o.least, o.total);
        if (compact) v += compact->Of(i);
        if (even.on) v += even.Of(o);
        best = std::max(best, v);
      }
      if (end > begin) sum += best;
      begin = end;
    }
    return sum;
  };
  // First without compactness, the costly one: often already below the cut.
  const double first = total + sumBest(nullptr);
  if (compactKind == CompactJoint::None || first + BoundSlack < cut) return first;
  const CompactLinear compact =
      LinearCompactness(total, compactKind, W(RatingTerm::Compact), p, r, in.used, in.span, in.busy, in.compactHi,
                        in.compactLo, rater_.LastDay(), live_, groupEnd, scratch_, negated_);
  if (!compact.on) return first;
  return std::min(first, total + sumBest(&compact));
}

}  // namespace ranking
