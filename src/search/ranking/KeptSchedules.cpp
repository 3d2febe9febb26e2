#include "search/ranking/KeptSchedules.h"

#include <iterator>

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

}  // namespace ranking
