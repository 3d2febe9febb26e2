#pragma once
// The kept schedules of TopSearch: the part on every rated schedule's path,
// inline (included at the end of TopSearch.h); the rest in KeptSchedules.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "search/ranking/PackedSections.h"
#include "search/ranking/TopSearch.h"

namespace ranking {

// The plain walk keeps up to this many times k candidates before it trims
// them to the best k (the walk has at most MaxRateAllSteps of them).
inline constexpr std::size_t TrimAt = 4;

// Ahead in the ranking: the higher rating, and of equal ones the one the
// search of "[1]" finds first. A walk in the classes' own order finds them
// in that order (seq); a walk in another order compares their sections
// class by class in the table's order (the order of their numbers, "none"
// the largest), which the packed sections compare word by word.
inline bool TopSearch::Better(const Entry& a, const Entry& b) const {
  if (a.rating != b.rating) return a.rating > b.rating;
  if (perm_.empty()) return a.seq < b.seq;
  return EarlierFound(&keptPool_[a.at], &keptPool_[b.at]);
}

inline bool TopSearch::EarlierFound(const std::uint64_t* a, const std::uint64_t* b) const {
  return packing_.Before(a, b);
}

// The sections of the current path at the end of a pool.
inline std::size_t TopSearch::Store(std::vector<std::uint16_t>& pool) const {
  const std::size_t at = pool.size();
  pool.insert(pool.end(), current_.begin(), current_.end());
  return at;
}

// The sections of the current path packed into keptPool_ at at, in the
// table's order of the classes.
inline void TopSearch::PackCurrent(std::size_t at) {
  packing_.PackAll(&keptPool_[at], [&](std::size_t c) { return current_[WalkPlace(c)]; });
}

// The current path at the end of keptPool_ (the packing made at the first).
inline std::size_t TopSearch::StoreKept() {
  if (packing_.Classes() != current_.size()) EnsurePacking();
  const std::size_t at = keptPool_.size();
  keptPool_.resize(at + packing_.Words());
  PackCurrent(at);
  return at;
}

// The kept schedules: at most TrimAt x k candidates in any order; whenever
// there are that many (and once at k) the best k stay and the k-th rating becomes the
// bar a schedule must pass (strictly: an equal rating found later ranks
// behind). Cheaper than a heap when many schedules improve on the bar.
inline void TopSearch::Keep(double rating) {
  const std::uint64_t seq = seq_++;
  if (!(rating > bar_)) return;
  std::size_t at = 0;
  if (!freeSlots_.empty()) {
    at = freeSlots_.back();
    freeSlots_.pop_back();
    PackCurrent(at);
  } else {
    at = StoreKept();
  }
  kept_.push_back({rating, seq, at});
  if (kept_.size() == TrimAt * k_ || (kept_.size() == k_ && bar_ == -std::numeric_limits<double>::infinity())) Trim();
}

// The same for the bounded walk, whose bounds want the bar as high as it
// can be at every moment: the kept schedules as a heap, the worst on top.
inline void TopSearch::Offer(double rating) {
  const std::uint64_t seq = seq_++;
  if (perm_.empty() ? !(rating > bar_) : rating < bar_) return;
  if (kept_.size() >= k_) {
    // An equal rating found later (in the table's order) ranks behind.
    if (rating == bar_ && AfterKth([this](int at) { return current_[static_cast<std::size_t>(at)]; })) return;
    std::pop_heap(kept_.begin(), kept_.end(), Ahead());
    kept_.back().rating = rating;
    kept_.back().seq = seq;
    PackCurrent(kept_.back().at);
  } else {
    kept_.push_back({rating, seq, StoreKept()});
  }
  std::push_heap(kept_.begin(), kept_.end(), Ahead());
  if (kept_.size() >= k_) bar_ = kept_.front().rating;
}

}  // namespace ranking
