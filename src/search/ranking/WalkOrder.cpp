#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>

#include "search/ranking/TopSearch.h"

namespace ranking {
namespace {

// Branches sampled per level when the order of the bounded walk is chosen,
// and the most bounds that choice may take.
constexpr std::size_t OrderSample = 64;
constexpr std::int64_t OrderBudget = 100'000;
// Random paths down the tree for the estimate of a walk's cost: a quick one,
// and below this many bounds the greedy order is taken as it is; else each
// candidate order is estimated on more paths.
constexpr int QuickPaths = 128;
constexpr double CheapWalk = 1e6;
constexpr int EstimatePaths = 512;

}  // namespace

// A branch the choice of the order keeps: the classes' choices so far and
// what they add up to.
struct TopSearch::OrderBranch {
  std::vector<std::int32_t> pick;  // per class its choice, -1: not chosen yet
  Partial p;
};

// The children of the branches that take a choice of class k and stay above
// the cut against the rest, into next, and how far above it they lie in
// all; none when stopped. Each bound spends one of the budget.
std::optional<double> TopSearch::BranchesAbove(int k, const Rest& rest, double cut,
                                               const std::vector<OrderBranch>& branches, std::vector<OrderBranch>& next,
                                               std::int64_t& budget) const {
  next.clear();
  double excess = 0;
  for (const OrderBranch& b : branches)
    for (std::size_t i = 0; i < m_.Choices(k).size(); ++i) {
      if (!m_.Live(0, k, i) || !FitsPicked(k, i, b.pick)) continue;
      if (!poll_.Continue()) return std::nullopt;
      --budget;
      OrderBranch child = b;
      Take(b.p, child.p, k, m_.Choices(k)[i]);
      const double bound = Bound(child.p, rest);
      if (bound + BoundSlack < cut) continue;
      excess += bound - cut;
      child.pick[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(i);
      next.push_back(std::move(child));
    }
  return excess;
}

// The bounds cut a branch only once the classes that decide its rating
// are chosen, so the bounded walk branches on the classes in an order
// that cuts early. Class by class, this picks the one whose choices leave
// the fewest branches above the cut (of equal counts, the one whose
// branches lie the least above it), tried on a sample of at most that
// many of the branches the classes picked so far leave. The classes left
// when the sample is cut entirely or the work budget is spent follow in
// the table's order.
std::vector<int> TopSearch::GreedyOrder(double cut, std::size_t sample) const {
  const int n = m_.n;
  std::vector<int> order;
  std::vector<bool> placed(static_cast<std::size_t>(n), false);
  if (std::isfinite(cut)) {
    // What each class alone can add, merged for the classes still to come.
    std::vector<Rest> alone(static_cast<std::size_t>(n), NoRest());
    for (int k = 0; k < n; ++k) AddToRest(alone[static_cast<std::size_t>(k)], k);
    std::vector<OrderBranch> branches{{std::vector<std::int32_t>(static_cast<std::size_t>(n), -1), Partial{}}};
    std::vector<OrderBranch> next, bestNext;
    std::int64_t budget = OrderBudget;

    while (!branches.empty() && budget > 0) {
      int best = -1;
      std::size_t bestCount = 0;
      double bestExcess = 0;
      for (int k = 0; k < n && budget > 0; ++k) {
        if (placed[static_cast<std::size_t>(k)]) continue;
        Rest r = NoRest();
        for (int j = n - 1; j >= 0; --j)
          if (j != k && !placed[static_cast<std::size_t>(j)]) Merge(r, alone[static_cast<std::size_t>(j)]);
        const std::optional<double> excess = BranchesAbove(k, r, cut, branches, next, budget);
        if (!excess) return {};
        if (best < 0 || next.size() < bestCount || (next.size() == bestCount && *excess < bestExcess)) {
          best = k;
          bestCount = next.size();
          bestExcess = *excess;
          std::swap(bestNext, next);
        }
      }
      if (best < 0) break;
      order.push_back(best);
      placed[static_cast<std::size_t>(best)] = true;
      // Every so many of them, in their order, when there are too many.
      branches.clear();
      const std::size_t stride = (bestNext.size() + sample - 1) / sample;
      for (std::size_t i = 0; i < bestNext.size(); i += stride) branches.push_back(std::move(bestNext[i]));
    }
  }
  for (int k = 0; k < n; ++k)
    if (!placed[static_cast<std::size_t>(k)]) order.push_back(k);
  return order;
}

// The order of the classes for the bounded walk: the greedy one when the
// walk in it looks cheap, else the one of a few candidates (the greedy
// one on other samples, the table's) whose walk looks cheapest. One
// class in the wrong place can cost a hundred times more (an optional
// class last: every branch above it stays open while leaving it out or
// taking a section could each still make up for something), which the
// greedy choice, one level at a time, does not always see. The cut is
// the best rating seen, near which the k-th ends on a large set.
std::vector<int> TopSearch::WalkOrder() const {
  const int n = m_.n;
  std::vector<int> own(static_cast<std::size_t>(n));
  std::iota(own.begin(), own.end(), 0);
  double cut = Cut();
  for (const Entry& e : seen_) cut = std::max(cut, e.rating);
  if (!std::isfinite(cut)) return own;
  // Esc stops the choice too (then the table's order, which is not walked).
  std::vector<int> first = GreedyOrder(cut, OrderSample);
  if (poll_.Stopped()) return own;
  const double quick = WalkCost(first, cut, QuickPaths);
  if (poll_.Stopped()) return own;
  if (quick < CheapWalk) return first;
  std::vector<std::vector<int>> candidates{first};
  for (const std::size_t sample : {OrderSample / 2, OrderSample * 2}) {
    candidates.push_back(GreedyOrder(cut, sample));
    if (poll_.Stopped()) return own;
  }
  candidates.push_back(own);
  std::vector<int> best;
  double bestCost = 0;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (std::find(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(c), candidates[c]) !=
        candidates.begin() + static_cast<std::ptrdiff_t>(c))
      continue;
    const double cost = WalkCost(candidates[c], cut, EstimatePaths);
    if (poll_.Stopped()) return own;
    if (best.empty() || cost < bestCost) {
      best = candidates[c];
      bestCost = cost;
    }
  }
  return best;
}

// An estimate of how many bounds the walk in that order takes against the
// cut: Knuth's estimate, the mean over random paths down the tree of the
// branches bounded at each level times the branches kept above it.
double TopSearch::WalkCost(const std::vector<int>& order, double cut, int paths) const {
  const int n = m_.n;
  std::vector<Rest> after(static_cast<std::size_t>(n), NoRest());
  for (int j = n - 2; j >= 0; --j) {
    after[static_cast<std::size_t>(j)] = after[static_cast<std::size_t>(j) + 1];
    AddToRest(after[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(j) + 1]);
  }
  std::mt19937_64 rng(7);
  std::vector<std::int32_t> pick(static_cast<std::size_t>(n));
  std::vector<std::pair<std::size_t, Partial>> kept;
  double total = 0;
  for (int path = 0; path < paths; ++path) {
    std::fill(pick.begin(), pick.end(), -1);
    Partial p{};
    double width = 1;
    for (int j = 0; j < n; ++j) {
      const int k = order[static_cast<std::size_t>(j)];
      kept.clear();
      std::size_t tried = 0;
      for (std::size_t i = 0; i < m_.Choices(k).size(); ++i) {
        if (!m_.Live(0, k, i) || !FitsPicked(k, i, pick)) continue;
        if (!poll_.Continue()) return total / paths;
        ++tried;
        if (j == n - 1) continue;
        Partial child;
        Take(p, child, k, m_.Choices(k)[i]);
        if (Bound(child, after[static_cast<std::size_t>(j)]) + BoundSlack < cut) continue;
        kept.emplace_back(i, child);
      }
      total += width * static_cast<double>(tried);
      if (kept.empty()) break;
      width *= static_cast<double>(kept.size());
      const auto& [i, child] = kept[std::uniform_int_distribution<std::size_t>(0, kept.size() - 1)(rng)];
      pick[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(i);
      p = child;
    }
  }
  return total / paths;
}

}  // namespace ranking
