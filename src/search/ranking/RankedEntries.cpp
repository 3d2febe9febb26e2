#include "search/ranking/Folding.h"
#include "search/ranking/Ranking.h"

// Room for the given number of entries is taken at once.
void RankedEntries::Reset(const ranking::SectionPacking& packing, std::size_t entries) {
  packing_ = packing;
  pool_.clear();
  ratings_.clear();
  pool_.reserve(entries * packing_.Words());
  ratings_.reserve(entries);
}

void RankedEntries::Add(double rating, const std::uint64_t* packed) {
  ratings_.push_back(rating);
  pool_.insert(pool_.end(), packed, packed + packing_.Words());
}

void RankedEntries::Add(const RankedSchedule& schedule) {
  const std::size_t at = pool_.size();
  ratings_.push_back(schedule.Rating);
  pool_.resize(at + packing_.Words());
  packing_.PackAll(&pool_[at], [&](std::size_t c) { return schedule.Sections[c]; });
}

// Each kept section as the first of its equal sections, the others as its
// alternatives; then, for a filtered table, all in the original's sections.
RankedTimetable RankedEntries::Entry(std::size_t i) const {
  RankedTimetable t;
  t.Rating = ratings_[i];
  t.Schedules = BigCount(1);
  const std::uint64_t* packed = Packed(i);
  const std::size_t n = packing_.Classes();
  t.Sections.resize(n);
  for (std::size_t c = 0; c < n; ++c) {
    std::uint16_t& kept = t.Sections[c];
    kept = packing_.At(packed, c);
    if (kept == NoSection || !folded_) continue;
    const auto group = folded_->Group(c, kept);
    kept = group.front();
    if (group.size() == 1) continue;
    t.Alternatives.resize(n);
    t.Alternatives[c].assign(group.begin() + 1, group.end());
    t.Schedules.MultiplyBy(static_cast<std::uint32_t>(group.size()));
  }
  if (original_.empty()) return t;
  for (std::size_t c = 0; c < n; ++c) {
    if (t.Sections[c] != NoSection) t.Sections[c] = original_[c][t.Sections[c]];
    if (c < t.Alternatives.size())
      for (std::uint16_t& s : t.Alternatives[c]) s = original_[c][s];
  }
  return t;
}
