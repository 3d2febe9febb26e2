#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ClassTable.h"
#include "model/ClockTime.h"

namespace ranking {

// A class table with one section for each group of equal sections of a
// class (same days, same start and end): the first of the group, which
// keeps the order of the search. A table without equal sections is used as
// it is, not copied.
class FoldedTable {
 public:
  explicit FoldedTable(const ClassTable& original) : original_(original) {
    bool folds = false;
    for (const ClassRecord& cls : original.Classes) {
      const SectionList& sections = cls.Sections;
      std::vector<std::tuple<DaySet, int, int>> meeting;
      meeting.reserve(sections.size());
      for (const SectionRecord& sec : sections)
        meeting.emplace_back(sec.Days, MinuteIndex(sec.StartTime), MinuteIndex(sec.EndTime));
      // The sections by meeting, equal ones in list order: each run of
      // equal meetings is one group, led by its first section.
      std::vector<std::uint16_t>& order = members_.emplace_back(sections.size());
      std::iota(order.begin(), order.end(), std::uint16_t{0});
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return meeting[a] < meeting[b]; });
      std::vector<std::pair<std::size_t, std::size_t>> runOf(sections.size());  // a leader's run: start, length
      std::vector<char> leads(sections.size(), 0);
      for (std::size_t r = 0; r < order.size();) {
        std::size_t end = r + 1;
        while (end < order.size() && meeting[order[end]] == meeting[order[r]]) ++end;
        leads[order[r]] = 1;
        runOf[order[r]] = {r, end - r};
        folds = folds || end - r > 1;
        r = end;
      }
      auto& groups = groups_.emplace_back();
      for (std::size_t s = 0; s < sections.size(); ++s)
        if (leads[s]) groups.push_back(runOf[s]);
    }
    if (!folds) return;
    folded_ = original;
    for (std::size_t c = 0; c < groups_.size(); ++c) {
      SectionList kept;
      for (std::size_t g = 0; g < groups_[c].size(); ++g)
        kept.push_back(original.Classes[c].Sections[Group(c, g).front()]);
      folded_->Classes[c].Sections = std::move(kept);
    }
  }

  const ClassTable& Table() const { return folded_ ? *folded_ : original_; }
  // The original sections (0-based, in list order) that kept section s of
  // class c (0-based) stands for: the kept one first.
  std::span<const std::uint16_t> Group(std::size_t c, std::size_t s) const {
    return std::span(members_[c]).subspan(groups_[c][s].first, groups_[c][s].second);
  }

 private:
  const ClassTable& original_;
  std::optional<ClassTable> folded_;
  std::vector<std::vector<std::uint16_t>> members_;  // [class]: its sections, group after group
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> groups_;  // [class][kept section]: where in members_
};

}  // namespace ranking
