#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>

#include "search/ranking/TopSearch.h"

// Classes that can no longer change a branch's rating. A class whose
// sections all meet on the same days for the same class minutes, with the
// same break cost, changes a schedule's facts only through a day's first
// start or last end; where every section of it lies inside what the day's
// first start and last end will surely be (the branch's own, or those of a
// class still to come that meets that day whatever its section), it changes
// nothing: every completion of the branch rates as one of the others'
// choices alone does, bit for bit. When those others have few choices, the
// most any completion rates is known exactly, and a branch that can only tie
// the k-th kept or rate below it is left out (in found order it comes after).
namespace ranking {
namespace {

// The most choices of the classes that still matter whose ratings are worked
// out for a branch.
constexpr std::size_t MaxSettledRatings = 2048;

}  // namespace

// Which classes meet alike whatever their section, and whether enough of
// them do for the test to be worth its cost (half the classes).
void TopSearch::BuildSettled() {
  const int n = m_.n;
  alike_.assign(static_cast<std::size_t>(n), 0);
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const auto choices = m_.Choices(k);
    const ScheduleRater::SectionFacts* first = nullptr;
    bool alike = true;
    for (std::size_t i = 0; i < choices.size() && alike; ++i) {
      if (!m_.Live(0, k, i)) continue;
      if (choices[i].Section == NoSection) {
        alike = false;
        break;
      }
      const auto& f = rater_.Facts(static_cast<std::size_t>(k), choices[i].Section);
      if (f.days == 0) alike = false;
      if (!first) {
        first = &f;
        continue;
      }
      alike = alike && f.days == first->days && f.breakCost == first->breakCost;
      for (unsigned days = f.days; days != 0 && alike; days &= days - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(days));
        alike = f.BusyOn(d) == first->BusyOn(d);
      }
    }
    if (alike && first) {
      alike_[static_cast<std::size_t>(k)] = 1;
      ++count;
    }
  }
  settled_ = n >= 2 && 2 * count >= n;
  settledUse_ = BoundUse{};
}

// The most any completion of the branch at that level (classes level..n-1
// still to choose) can rate, exactly, when the classes that can still
// change its rating have at most MaxSettledRatings choices together; none
// otherwise.
std::optional<double> TopSearch::SettledMost(int level) const {
  const int n = m_.n;
  const Partial& p = partial_[static_cast<std::size_t>(level)];
  // Per day, the latest its first start can be and the earliest its last
  // end can be in any completion.
  std::array<int, DaysInWeek> firstAtMost, lastAtLeast;
  firstAtMost.fill(std::numeric_limits<int>::min());
  lastAtLeast.fill(std::numeric_limits<int>::max());
  for (std::size_t d = 0; d < DaysInWeek; ++d)
    if ((p.used >> d) & 1u) {
      firstAtMost[d] = p.first[d];
      lastAtLeast[d] = p.last[d];
    }
  const auto live = [&](int j, auto&& each) {
    const auto choices = m_.Choices(j);
    for (std::size_t i = 0; i < choices.size(); ++i)
      if (m_.Live(level, j, i)) each(i, choices[i]);
  };
  for (int j = level; j < n; ++j) {
    unsigned always = 0x7F;
    std::array<int, DaysInWeek> latestStart, earliestEnd;
    latestStart.fill(std::numeric_limits<int>::min());
    earliestEnd.fill(std::numeric_limits<int>::max());
    live(j, [&](std::size_t, const Choice& c) {
      if (c.Section == NoSection) {
        always = 0;
        return;
      }
      const auto& f = rater_.Facts(static_cast<std::size_t>(j), c.Section);
      always &= f.days;
      for (unsigned days = f.days; days != 0; days &= days - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(days));
        latestStart[d] = std::max<int>(latestStart[d], f.On(d).start);
        earliestEnd[d] = std::min<int>(earliestEnd[d], f.On(d).end);
      }
    });
    for (unsigned days = always; days != 0; days &= days - 1) {
      const auto d = static_cast<std::size_t>(std::countr_zero(days));
      firstAtMost[d] = firstAtMost[d] == std::numeric_limits<int>::min() ? latestStart[d]
                                                                        : std::min(firstAtMost[d], latestStart[d]);
      lastAtLeast[d] = lastAtLeast[d] == std::numeric_limits<int>::max() ? earliestEnd[d]
                                                                        : std::max(lastAtLeast[d], earliestEnd[d]);
    }
  }
  // The classes that still matter, and a section of each of the others.
  std::vector<int>& matter = settledMatter_;
  std::vector<std::uint16_t>& fixed = settledFixed_;
  matter.clear();
  fixed.assign(static_cast<std::size_t>(n), NoSection);
  std::size_t ratings = 1;
  for (int j = level; j < n; ++j) {
    bool inside = alike_[static_cast<std::size_t>(j)] != 0;
    std::size_t count = 0;
    live(j, [&](std::size_t, const Choice& c) {
      ++count;
      if (!inside) return;
      const auto& f = rater_.Facts(static_cast<std::size_t>(j), c.Section);
      for (unsigned days = f.days; days != 0 && inside; days &= days - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(days));
        inside = firstAtMost[d] != std::numeric_limits<int>::min() && f.On(d).start >= firstAtMost[d] &&
                 lastAtLeast[d] != std::numeric_limits<int>::max() && f.On(d).end <= lastAtLeast[d];
      }
      if (inside && fixed[static_cast<std::size_t>(j)] == NoSection) fixed[static_cast<std::size_t>(j)] = c.Section;
    });
    if (count == 0) return std::nullopt;
    if (inside) continue;
    fixed[static_cast<std::size_t>(j)] = NoSection;
    matter.push_back(j);
    ratings *= count;
    if (ratings > MaxSettledRatings) return std::nullopt;
  }
  // Every choice of the classes that matter, the others at their section:
  // the rating of each, summed class by class in the table's order as the
  // walk sums it.
  std::vector<std::size_t>& at = settledAt_;
  at.assign(matter.size(), 0);
  double most = -std::numeric_limits<double>::infinity();
  const bool ties = !perm_.empty() && kept_.size() >= k_;
  settledTiesAfter_ = true;
  for (;;) {
    for (std::size_t m = 0; m < matter.size(); ++m) {
      const int j = matter[m];
      std::size_t seen = 0;
      live(j, [&](std::size_t, const Choice& c) {
        if (seen++ == at[m]) fixed[static_cast<std::size_t>(j)] = c.Section;
      });
    }
    ScheduleRater::DayStats st = p;
    for (int j = level; j < n; ++j)
      if (fixed[static_cast<std::size_t>(j)] != NoSection)
        rater_.AddSection(st, static_cast<std::size_t>(j), fixed[static_cast<std::size_t>(j)]);
    if (!perm_.empty() && !prefs_.WantedBreaks.empty()) {
      // The break costs in the table's order, as the rater sums them.
      st.breakCost = 0;
      for (const int w : walkPos_) {
        const auto u = static_cast<std::size_t>(w);
        const std::uint16_t s = w < level ? current_[u] : fixed[u];
        if (s != NoSection) st.breakCost += rater_.Facts(u, s).breakCost;
      }
    }
    const double rating = rater_.RateStats(st);
    most = std::max(most, rating);
    // In another order than the table's, a tie with the k-th must come
    // after it: no completion of these choices comes before the branch's
    // sections with these and, for the other classes, their first section.
    if (ties && rating == bar_ && settledTiesAfter_) {
      const std::uint16_t* kth = &keptPool_[kept_.front().at];
      for (const int w : walkPos_) {
        const auto u = static_cast<std::size_t>(w);
        const std::uint16_t s = w < level ? current_[u] : fixed[u];
        if (s == kth[u]) continue;
        settledTiesAfter_ = s > kth[u];
        break;
      }
    }
    std::size_t m = 0;
    for (; m < matter.size(); ++m) {
      std::size_t count = 0;
      live(matter[m], [&](std::size_t, const Choice&) { ++count; });
      if (++at[m] < count) break;
      at[m] = 0;
    }
    if (m == matter.size()) break;
  }
  return most;
}

// Whether the branch at that level (its choices so far in current_) can
// only rate below what is kept or tie it and come after it in found order.
// Where it seldom does, it is asked only now and then.
bool TopSearch::SettledOut(int level) const {
  if (!settled_ || !settledUse_.Worth()) return false;
  const std::optional<double> most = SettledMost(level);
  const bool out = most && (*most < floor_ || *most < bar_ ||
                            (*most == bar_ && (perm_.empty() || (kept_.size() >= k_ && settledTiesAfter_))));
  settledUse_.Count(out);
  return out;
}

}  // namespace ranking
