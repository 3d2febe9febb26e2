#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ClassTable.h"
#include "model/ClockTime.h"

namespace ranking {

// A class table with one section for each group of equal sections of a
// class (same days, same start and end, of every meeting; the same links;
// named by the same links of other sections): the first of the group, which
// keeps the order of the search. A table without equal sections is used as
// it is, not copied.
class FoldedTable {
 public:
  explicit FoldedTable(const ClassTable& original) : original_(original) {
    bool folds = false;
    const bool more = HasMeetingsOrLinks(original);
    // Per class and section, the sections of other classes whose links name it.
    std::vector<std::vector<std::vector<std::pair<std::size_t, std::size_t>>>> namedBy;
    if (more) {
      const std::vector<std::vector<LinkTarget>> links = ResolveLinks(original);
      namedBy.resize(original.Classes.size());
      for (std::size_t c = 0; c < original.Classes.size(); ++c) namedBy[c].resize(original.Classes[c].Sections.size());
      for (std::size_t c = 0; c < links.size(); ++c)
        for (std::size_t s = 0; s < links[c].size(); ++s)
          for (const std::uint16_t t : links[c][s].Sections)
            namedBy[static_cast<std::size_t>(links[c][s].Class)][t].emplace_back(c, s);
    }
    for (std::size_t c = 0; c < original.Classes.size(); ++c) {
      const SectionList& sections = original.Classes[c].Sections;
      std::vector<std::tuple<DaySet, int, int>> meeting;
      meeting.reserve(sections.size());
      for (const SectionRecord& sec : sections)
        meeting.emplace_back(sec.Days, MinuteIndex(sec.StartTime), MinuteIndex(sec.EndTime));
      // What else must be equal when some section meets more than once or
      // links are there: its further meetings, its links, who names it.
      using Rest =
          std::tuple<std::vector<std::tuple<DaySet, int, int>>, std::vector<std::pair<std::string, std::string>>,
                     std::vector<std::pair<std::size_t, std::size_t>>>;
      std::vector<Rest> rest;
      if (more) {
        rest.reserve(sections.size());
        for (std::size_t s = 0; s < sections.size(); ++s) {
          Rest& r = rest.emplace_back();
          for (const MeetingRecord& m : sections[s].MoreMeetings)
            std::get<0>(r).emplace_back(m.Days, MinuteIndex(m.StartTime), MinuteIndex(m.EndTime));
          for (const SectionLink& l : sections[s].Links) std::get<1>(r).emplace_back(l.CourseCode, l.SectionNumber);
          std::get<2>(r) = namedBy[c][s];
        }
      }
      const auto key = [&](std::size_t s) {
        return more ? std::tie(meeting[s], rest[s]) : std::tie(meeting[s], emptyRest_);
      };
      // The sections by meeting, equal ones in list order: each run of
      // equal meetings is one group, led by its first section.
      std::vector<std::uint16_t>& order = members_.emplace_back(sections.size());
      std::iota(order.begin(), order.end(), std::uint16_t{0});
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (meeting[a] != meeting[b] || !more) return meeting[a] < meeting[b];
        return rest[a] < rest[b];
      });
      std::vector<std::pair<std::size_t, std::size_t>> runOf(sections.size());  // a leader's run: start, length
      std::vector<char> leads(sections.size(), 0);
      for (std::size_t r = 0; r < order.size();) {
        std::size_t end = r + 1;
        while (end < order.size() && key(order[end]) == key(order[r])) ++end;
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
  const std::tuple<std::vector<std::tuple<DaySet, int, int>>, std::vector<std::pair<std::string, std::string>>,
                   std::vector<std::pair<std::size_t, std::size_t>>>
      emptyRest_{};
  std::optional<ClassTable> folded_;
  std::vector<std::vector<std::uint16_t>> members_;                       // [class]: its sections, group after group
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> groups_;  // [class][kept section]: where in members_
};

}  // namespace ranking
