#include <algorithm>
#include <limits>
#include <span>

#include "search/ranking/CreditsBound.h"
#include "search/ranking/TopSearch.h"

// The bound of a branch above classes that may be left out (optional
// classes). Each one taken changes the credits, and the credit terms often
// rate that below what the day terms can win back: the sum of the separate
// bounds (the most of the credit terms over every total of credits, the
// most of the day terms over every choice) cannot see it, as the credits
// it takes are those of leaving every optional class out and the days
// those of taking some. So the completions are bounded in two parts, each
// from what its own completions can reach: those that leave out every class
// still to come that may be left out (only the other classes add), and
// those that take at least one of them (everything may add, and the credits
// add at least the least of theirs, or at most the most when they are
// negative). The bound is the larger of the two.
namespace ranking {

bool TopSearch::CanLeaveOut(int k) const {
  const auto choices = m_.Choices(k);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].Section == NoSection && m_.Live(0, k, i)) return true;
  return false;
}

bool TopSearch::CanTake(int k) const {
  const auto choices = m_.Choices(k);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].Section != NoSection && m_.Live(0, k, i)) return true;
  return false;
}

// The choices of class k the options take: none of a class that may be
// left out, with leaveOut.
std::span<const Choice> TopSearch::OptionChoices(int k, bool leaveOut) const {
  if (leaveOut && CanLeaveOut(k)) return {};
  return m_.Choices(k);
}

// What the classes from each level on add when every one that may be left
// out is, and the options of those that must take a section; each level of
// rest_ with a class that may be left out points to its own.
void TopSearch::BuildLeftOut() {
  const int n = m_.n;
  restLeftOut_.clear();
  if (rest_[0].leaveMin > rest_[0].leaveMax) return;
  restLeftOut_.assign(static_cast<std::size_t>(n) + 1, Rest{});
  Rest r = NoRest();
  restLeftOut_[static_cast<std::size_t>(n)] = r;
  for (int k = n - 1; k >= 0; --k) {
    if (!CanLeaveOut(k)) AddToRest(r, k);
    restLeftOut_[static_cast<std::size_t>(k)] = r;
  }
  BuildOptions(restLeftOut_, true);
  for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k)
    if (rest_[k].leaveMin <= rest_[k].leaveMax) rest_[k].none = &restLeftOut_[k];
}

double TopSearch::LeftOutBound(const Partial& p, const Rest& r, bool quick) const {
  const double full = Bound(p, r, quick, false);
  const double cut = Cut();
  if (full + BoundSlack < cut) return full;
  // The credits of the completions that take a class that may be left out:
  // every such class adds 0 or its credits, and one of them its credits.
  const int lo = p.credits + r.minCredits + std::max(0, r.leaveMin);
  const int hi = p.credits + r.maxCredits - std::max(0, -r.leaveMax);
  double taking = 0;
  if (!byCredits_.empty()) {
    taking = ByCreditsBound(lo, hi);
  } else {
    // The credit terms are added to the others in the bound: the same
    // bound with those of the narrower range in their place.
    const auto& w = rater_.Weights();
    double all = 0, narrower = 0;
    AddCreditsBound(all, w, prefs_.OptimumCredits, p.credits + r.minCredits, p.credits + r.maxCredits);
    AddCreditsBound(narrower, w, prefs_.OptimumCredits, lo, hi);
    taking = full - all + narrower;
  }
  if (taking + BoundSlack >= cut) return full;
  const double leaving = Bound(p, *r.none, quick, false);
  return std::min(full, std::max(taking, leaving));
}

}  // namespace ranking
