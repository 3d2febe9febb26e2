#include "search/Overload.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// The gap of a group in which no meeting starts after another ends: every
// two of them clash, so no two of its classes can be taken together.
constexpr long long NoGap = 1 << 20;

// The meeting of a live choice on the day looked at (its first one then),
// and the class it belongs to by its place among the day's classes.
struct Rep {
  int First = 0;
  int Last = 0;
  std::size_t Class = 0;
};

// One class on the day: where its live choices' meetings lie, the shortest
// of them, and the least gap among its own meetings (never less than that
// of a group it is in).
struct DayClass {
  std::size_t Index = 0;  // its place among the day's classes
  int Lo = 0;
  int Hi = 0;
  long long Len = 0;
  long long SelfGap = NoGap;
};

// Calls f(i) for every live choice i until f returns false.
template <typename F>
void ForEachLiveChoice(const LoadClass& c, F&& f) {
  const std::size_t n = c.Choices.size();
  if (c.Live == nullptr) {
    for (std::size_t i = 0; i < n; ++i)
      if (!f(i)) return;
    return;
  }
  for (std::size_t w = 0; w * DomainWordBits < n; ++w)
    for (DomainWord bits = c.Live[w]; bits != 0; bits &= bits - 1) {
      const std::size_t i = w * DomainWordBits + static_cast<std::size_t>(std::countr_zero(bits));
      if (i >= n || !f(i)) return;
    }
}

std::span<const MeetingSpan> MoreOf(const LoadClass& c, std::size_t i) {
  if (c.More == nullptr || c.Choices[i].More == 0) return {};
  return c.More->Of(i);
}

// The days on which every live choice of a class meets (none when one of
// them never meets); false when no choice is live.
bool CommonDays(const LoadClass& c, DaySet& common) {
  bool any = false;
  common = 0x7F;
  ForEachLiveChoice(c, [&](std::size_t i) {
    DaySet days = 0;
    ForEachMeeting(c.Choices[i], MoreOf(c, i),
                   [&](const MeetingSpan& m) { days = static_cast<DaySet>(days | m.Days); });
    common = static_cast<DaySet>(common & days);
    any = true;
    return common != 0;
  });
  return any;
}

// The least gap between the end of a meeting and the first start after it,
// among the meetings of the classes marked in (all when null), given them
// sorted by first and by last minute.
long long LeastGap(const std::vector<Rep>& byFirst, const std::vector<Rep>& byLast, const std::vector<char>* in) {
  long long gap = NoGap;
  std::size_t p = 0;
  for (const Rep& x : byLast) {
    if (in != nullptr && !(*in)[x.Class]) continue;
    while (p < byFirst.size() && (byFirst[p].First <= x.Last || (in != nullptr && !(*in)[byFirst[p].Class]))) ++p;
    if (p == byFirst.size()) break;
    gap = std::min<long long>(gap, byFirst[p].First - x.Last - 1);
  }
  return gap;
}

void SortByFirstAndLast(std::vector<Rep>& byFirst, std::vector<Rep>& byLast) {
  std::sort(byFirst.begin(), byFirst.end(), [](const Rep& a, const Rep& b) { return a.First < b.First; });
  byLast = byFirst;
  std::sort(byLast.begin(), byLast.end(), [](const Rep& a, const Rep& b) { return a.Last < b.Last; });
}

class DayCheck {
 public:
  DayCheck(std::span<const LoadClass> classes, const std::vector<DaySet>& common, int day) {
    for (std::size_t k = 0; k < classes.size(); ++k)
      if ((common[k] >> day) & 1) Collect(classes[k], day);
  }

  // Whether some window [a, b] of the day, a the earliest minute of a class
  // and b the latest of one, cannot hold the classes that lie within it.
  bool Overloaded(std::size_t& budget) {
    if (classes_.size() < 2) return false;
    std::vector<Rep> byLast;
    SortByFirstAndLast(reps_, byLast);
    const long long all = LeastGap(reps_, byLast, nullptr);
    std::sort(classes_.begin(), classes_.end(), [](const DayClass& a, const DayClass& b) { return a.Hi < b.Hi; });
    std::vector<int> starts;
    for (const DayClass& c : classes_) starts.push_back(c.Lo);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<char> in(classes_.size(), 0);
    for (const int a : starts) {
      long long energy = 0, count = 0, selfGap = NoGap;
      for (std::size_t t = 0; t < classes_.size(); ++t) {
        const DayClass& c = classes_[t];
        if (c.Lo >= a) {
          energy += c.Len;
          ++count;
          selfGap = std::min(selfGap, c.SelfGap);
        }
        if ((t + 1 < classes_.size() && classes_[t + 1].Hi == c.Hi) || count < 2) continue;
        const long long span = c.Hi - a + 1;
        if (energy + (count - 1) * all > span) return true;
        // The group's own least gap can be no larger than any member's.
        if (energy + (count - 1) * selfGap <= span || budget < reps_.size()) continue;
        budget -= reps_.size();
        for (const DayClass& u : classes_) in[u.Index] = u.Lo >= a && u.Hi <= c.Hi ? 1 : 0;
        if (energy + (count - 1) * LeastGap(reps_, byLast, &in) > span) return true;
      }
    }
    return false;
  }

 private:
  void Collect(const LoadClass& c, int day) {
    DayClass dc{classes_.size(), 1 << 20, -1, NoGap, NoGap};
    const std::size_t from = reps_.size();
    ForEachLiveChoice(c, [&](std::size_t i) {
      bool found = false;
      ForEachMeeting(c.Choices[i], MoreOf(c, i), [&](const MeetingSpan& m) {
        if (found || ((m.Days >> day) & 1) == 0) return;
        found = true;
        reps_.push_back({m.First, m.Last, dc.Index});
        dc.Lo = std::min<int>(dc.Lo, m.First);
        dc.Hi = std::max<int>(dc.Hi, m.Last);
        dc.Len = std::min<long long>(dc.Len, m.Last - m.First + 1);
      });
      return true;
    });
    std::vector<Rep> byFirst(reps_.begin() + static_cast<std::ptrdiff_t>(from), reps_.end()), byLast;
    SortByFirstAndLast(byFirst, byLast);
    dc.SelfGap = LeastGap(byFirst, byLast, nullptr);
    classes_.push_back(dc);
  }

  std::vector<DayClass> classes_;
  std::vector<Rep> reps_;
};

}  // namespace

bool Overloaded(std::span<const LoadClass> classes, std::size_t exactWork) {
  std::vector<DaySet> common(classes.size(), 0);
  DaySet seen = 0, twice = 0;
  for (std::size_t k = 0; k < classes.size(); ++k) {
    if (!CommonDays(classes[k], common[k])) return true;
    twice = static_cast<DaySet>(twice | (seen & common[k]));
    seen = static_cast<DaySet>(seen | common[k]);
  }
  std::size_t budget = exactWork;
  for (int d = 0; d < DaysInWeek; ++d)
    if (((twice >> d) & 1) != 0 && DayCheck(classes, common, d).Overloaded(budget)) return true;
  return false;
}
