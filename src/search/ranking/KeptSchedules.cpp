#include "search/ranking/KeptSchedules.h"

#include <iterator>
#include <numeric>

namespace ranking {

// The best k of the candidates, and their k-th rating as the bar.
void TopSearch::Trim() {
  if (kept_.size() < k_) return;
  if (kept_.size() == k_) {
    // Exactly k: the bar is the worst of them, found without reordering.
    bar_ = std::max_element(kept_.begin(), kept_.end(), Ahead())->rating;
    return;
  }
  const auto kth = kept_.begin() + static_cast<std::ptrdiff_t>(k_ - 1);
  std::nth_element(kept_.begin(), kth, kept_.end(), Ahead());
  bar_ = kth->rating;
  for (auto it = kth + 1; it != kept_.end(); ++it) freeSlots_.push_back(it->at);
  kept_.erase(kth + 1, kept_.end());
}

// The kept schedules as the answer: the best k, best first.
void TopSearch::FinishKept() {
  Trim();
  std::sort(kept_.begin(), kept_.end(), Ahead());
}

// The best k of what the first look and the walk rated, each schedule
// once, equal ratings in found order (the sections of a class in list
// order, "none" last, are the order of their numbers: NoSection is the
// largest). For a walk stopped early this offers the first look's too,
// which went for the most promising branches and so often beat what the
// walk in found order has reached.
std::vector<RankedSchedule> TopSearch::BestSeen(std::optional<std::vector<RankedSchedule>> walked) {
  if (packedOut_) return BestPacked(walked.has_value());
  std::vector<RankedSchedule> all = walked ? std::move(*walked) : Collect(kept_, keptPool_);
  std::vector<RankedSchedule> looked = Collect(seen_, seenPool_);
  all.insert(all.end(), std::make_move_iterator(looked.begin()), std::make_move_iterator(looked.end()));
  std::sort(all.begin(), all.end(), [](const RankedSchedule& a, const RankedSchedule& b) {
    return a.Rating > b.Rating || (a.Rating == b.Rating && a.Sections < b.Sections);
  });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const RankedSchedule& a, const RankedSchedule& b) { return a.Sections == b.Sections; }),
            all.end());
  if (all.size() > k_) all.resize(k_);
  return all;
}

std::vector<RankedSchedule> TopSearch::Collect(const std::vector<Entry>& entries,
                                               const std::vector<std::uint16_t>& pool) const {
  std::vector<RankedSchedule> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) {
    const auto from = pool.begin() + static_cast<std::ptrdiff_t>(e.at);
    out.push_back({std::vector<std::uint16_t>(from, from + m_.n), e.rating});
    if (!perm_.empty())
      for (std::size_t c = 0; c < perm_.size(); ++c) out.back().Sections[c] = from[walkPos_[c]];
  }
  return out;
}

// The packing of the sections of this table's classes in the table's order
// they are ranked in (the other table's, in a walk in another order).
void TopSearch::EnsurePacking() {
  std::vector<std::size_t> sections(current_.size());
  for (std::size_t c = 0; c < sections.size(); ++c) sections[c] = table_.Classes[WalkPlace(c)].Sections.size();
  packing_ = SectionPacking(sections);
}

// The kept schedules as the answer, in the order they are kept: packed into
// packedOut_ when it is given (the kept ones are dropped: this is the end of
// the walk), else as a list in the table's order of the classes.
std::vector<RankedSchedule> TopSearch::Collect(std::vector<Entry>& entries, std::vector<std::uint64_t>& pool) {
  if (packedOut_) {
    packedOut_->Reset(packing_, entries.size());
    for (const Entry& e : entries) packedOut_->Add(e.rating, &pool[e.at]);
    std::vector<Entry>().swap(entries);
    std::vector<std::uint64_t>().swap(pool);
    return {};
  }
  std::vector<RankedSchedule> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) {
    RankedSchedule& r = out.emplace_back();
    r.Rating = e.rating;
    r.Sections.resize(static_cast<std::size_t>(m_.n));
    for (std::size_t c = 0; c < r.Sections.size(); ++c) r.Sections[c] = packing_.At(&pool[e.at], c);
  }
  return out;
}

// BestSeen into packedOut_: what the walk kept there (walked) or in kept_,
// with what the first look rated, each schedule once, best first.
std::vector<RankedSchedule> TopSearch::BestPacked(bool walked) {
  EnsurePacking();
  const std::size_t words = packing_.Words();
  std::vector<std::uint64_t> pool;
  std::vector<double> ratings;
  if (walked) {
    for (std::size_t i = 0; i < packedOut_->Size(); ++i) {
      pool.insert(pool.end(), packedOut_->Packed(i), packedOut_->Packed(i) + words);
      ratings.push_back(packedOut_->Rating(i));
    }
  } else {
    for (const Entry& e : kept_) {
      pool.insert(pool.end(), &keptPool_[e.at], &keptPool_[e.at] + words);
      ratings.push_back(e.rating);
    }
  }
  for (const Entry& e : seen_) {
    const std::size_t at = pool.size();
    pool.resize(at + words);
    packing_.PackAll(&pool[at], [&](std::size_t c) { return seenPool_[e.at + WalkPlace(c)]; });
    ratings.push_back(e.rating);
  }
  const auto key = [&](std::size_t i) { return &pool[i * words]; };
  std::vector<std::size_t> order(ratings.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ratings[a] > ratings[b] || (ratings[a] == ratings[b] && packing_.Before(key(a), key(b)));
  });
  order.erase(std::unique(order.begin(), order.end(),
                          [&](std::size_t a, std::size_t b) { return packing_.Same(key(a), key(b)); }),
              order.end());
  if (order.size() > k_) order.resize(k_);
  packedOut_->Reset(packing_, order.size());
  for (const std::size_t i : order) packedOut_->Add(ratings[i], key(i));
  return {};
}

}  // namespace ranking
