#include "search/Overload.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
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

// The days on which choice i of a class meets.
DaySet DaysOf(const LoadClass& c, std::size_t i) {
  DaySet days = 0;
  ForEachMeeting(c.Choices[i], MoreOf(c, i),
                 [&](const MeetingSpan& m) { days = static_cast<DaySet>(days | m.Days); });
  return days;
}

// The days on which every live choice of a class meets (none when one of
// them never meets); false when no choice is live.
bool CommonDays(const LoadClass& c, DaySet& common) {
  bool any = false;
  common = 0x7F;
  ForEachLiveChoice(c, [&](std::size_t i) {
    common = static_cast<DaySet>(common & DaysOf(c, i));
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

// The same count over a set D of days with one span [a, b] on each of them:
// the classes whose every live choice has a meeting within [a, b] on some
// day of D. Take any schedule and place each such class on one day of D on
// which its chosen section meets within the span (it may meet on others
// too, which only leaves less room). On a day that holds n_d > 0 of them,
// their meetings there do not clash, so sorted by start each ends before
// the next begins, at least the least gap g before it: the day needs
// sum(shortest meetings) + (n_d - 1) g <= b - a + 1. Summed over the days
// used, D' (at most |D| of them): sum(shortest meetings of all) +
// (n - |D'|) g <= |D'| (b - a + 1), and as g >= 0 and |D'| <= |D|, also
// sum + (n - |D|) g <= |D| (b - a + 1). More than that: no schedule, however
// the classes are shared among the days. And as the n_d classes of a day
// need at least the n_d shortest meetings of all, n_d is at most the most
// m for which the m shortest and m - 1 gaps fit the span, so n is at most
// |D| times that (which decides equal windows, where each day's room left
// over is less than one more class needs but all of it together is not).
// g is the least gap between two meetings on one day of D among all the
// meetings of the classes looked at, never more than that of the meetings
// placed.
class SpreadCheck {
 public:
  // Collects at most maxMeetings meetings: a look at each start with every
  // one of them is the work of the check.
  SpreadCheck(std::span<const LoadClass> classes, DaySet days, std::size_t maxMeetings) : days_(days) {
    for (const LoadClass& c : classes) {
      Collect(c);
      if (meets_.size() > maxMeetings) return;
    }
    complete_ = true;
  }

  bool Overloaded(std::size_t& budget) {
    const long long width = std::popcount(static_cast<unsigned>(days_));
    if (!complete_ || static_cast<long long>(lens_.size()) <= width) return false;
    const long long gap = LeastGapOfDays();
    // A class is within [a, b] only if a <= its latest start: a span that
    // holds more than one class per day starts no later than the latest
    // start of the (|D| + 1)-th class by it.
    std::vector<int> latest = latestStart_;
    std::nth_element(latest.begin(), latest.begin() + width, latest.end(), std::greater<>());
    const int lastA = latest[static_cast<std::size_t>(width)];
    std::vector<int> starts;
    for (const Meet& m : meets_)
      if (m.First <= lastA) starts.push_back(m.First);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const std::size_t work = starts.size() * (meets_.size() + lens_.size() * lens_.size());
    if (budget < work) return false;
    budget -= work;
    std::vector<long long> sorted;  // the confined classes' lengths so far, shortest first
    std::vector<std::pair<int, long long>> within;  // each confined class's latest minute and length
    for (const int a : starts) {
      within.clear();
      for (std::size_t k = 0; k < lens_.size(); ++k) {
        if (latestStart_[k] < a) continue;
        const int hi = Latest(k, a);
        if (hi >= 0) within.emplace_back(hi, lens_[k]);
      }
      std::sort(within.begin(), within.end());
      long long energy = 0, count = 0;
      sorted.clear();
      for (std::size_t t = 0; t < within.size(); ++t) {
        energy += within[t].second;
        ++count;
        sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), within[t].second), within[t].second);
        if ((t + 1 < within.size() && within[t + 1].first == within[t].first) || count <= width) continue;
        const long long span = within[t].first - a + 1;
        if (energy + (count - width) * gap > width * span || count > width * MostThatFit(sorted, gap, span))
          return true;
      }
    }
    return false;
  }

 private:
  struct Meet {
    int Day = 0;
    int First = 0;
    int Last = 0;
  };

  // The most of the classes that fit one span: their shortest meetings and
  // the gaps between them.
  static long long MostThatFit(const std::vector<long long>& sorted, long long gap, long long span) {
    long long need = 0, most = 0;
    for (const long long len : sorted) {
      need += len + (most > 0 ? gap : 0);
      if (need > span) break;
      ++most;
    }
    return most;
  }

  // A class counts only if every live choice meets on some day of the set.
  void Collect(const LoadClass& c) {
    const std::size_t fromMeets = meets_.size(), fromChoices = choiceEnd_.size();
    long long len = NoGap;
    int latestStart = 1 << 20;  // the least, over the choices, of a choice's latest start
    bool confinable = true, any = false;
    ForEachLiveChoice(c, [&](std::size_t i) {
      const std::size_t before = meets_.size();
      int choiceLatest = -1;
      ForEachMeeting(c.Choices[i], MoreOf(c, i), [&](const MeetingSpan& m) {
        for (int d = 0; d < DaysInWeek; ++d)
          if (((m.Days & days_) >> d) & 1) {
            meets_.push_back({d, m.First, m.Last});
            len = std::min<long long>(len, m.Last - m.First + 1);
            choiceLatest = std::max<int>(choiceLatest, m.First);
          }
      });
      latestStart = std::min(latestStart, choiceLatest);
      any = true;
      confinable = meets_.size() > before;
      choiceEnd_.push_back(meets_.size());
      return confinable;
    });
    if (confinable && any) {
      lens_.push_back(len);
      latestStart_.push_back(latestStart);
      classEnd_.push_back(choiceEnd_.size());
      return;
    }
    meets_.resize(fromMeets);
    choiceEnd_.resize(fromChoices);
  }

  // The latest minute by which every live choice of class k can have met
  // within the set's days from minute a on, or -1 when some choice has no
  // meeting there that starts at a or later.
  int Latest(std::size_t k, int a) const {
    int hi = -1;
    for (std::size_t i = k == 0 ? 0 : classEnd_[k - 1]; i < classEnd_[k]; ++i) {
      int best = -1;
      for (std::size_t j = i == 0 ? 0 : choiceEnd_[i - 1]; j < choiceEnd_[i]; ++j)
        if (meets_[j].First >= a && (best < 0 || meets_[j].Last < best)) best = meets_[j].Last;
      if (best < 0) return -1;
      hi = std::max(hi, best);
    }
    return hi;
  }

  long long LeastGapOfDays() const {
    long long gap = NoGap;
    for (int d = 0; d < DaysInWeek; ++d) {
      if (((days_ >> d) & 1) == 0) continue;
      std::vector<Rep> byFirst, byLast;
      for (const Meet& m : meets_)
        if (m.Day == d) byFirst.push_back({m.First, m.Last, 0});
      SortByFirstAndLast(byFirst, byLast);
      gap = std::min(gap, LeastGap(byFirst, byLast, nullptr));
    }
    return gap;
  }

  DaySet days_;
  bool complete_ = false;
  std::vector<Meet> meets_;            // every meeting of the classes' live choices on the set's days
  std::vector<std::size_t> choiceEnd_;  // where each choice's meetings end in meets_
  std::vector<std::size_t> classEnd_;   // where each class's choices end in choiceEnd_
  std::vector<long long> lens_;         // each class's shortest meeting on the set's days
  std::vector<int> latestStart_;        // the latest a of a span [a, b] that can hold each class
};

// The sets of days looked at together: the days on which some class's live
// choices meet, where that is more than one day.
std::vector<DaySet> SpreadDaySets(std::span<const LoadClass> classes) {
  std::vector<DaySet> sets;
  for (const LoadClass& c : classes) {
    DaySet days = 0;
    ForEachLiveChoice(c, [&](std::size_t i) {
      days = static_cast<DaySet>(days | DaysOf(c, i));
      return true;
    });
    if (std::popcount(static_cast<unsigned>(days)) > 1) sets.push_back(days);
  }
  std::sort(sets.begin(), sets.end());
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  return sets;
}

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
  for (const DaySet days : SpreadDaySets(classes))
    if (SpreadCheck(classes, days, budget / 64).Overloaded(budget)) return true;
  return false;
}
