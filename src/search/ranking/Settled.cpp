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
// them do for the test to be worth its cost (half the classes with more
// than one choice).
void TopSearch::BuildSettled() {
  const int n = m_.n;
  alike_.assign(static_cast<std::size_t>(n), 0);
  int count = 0, open = 0;
  for (int k = 0; k < n; ++k) {
    const auto choices = m_.Choices(k);
    const ScheduleRater::SectionFacts* first = nullptr;
    bool alike = true;
    int live = 0;
    for (std::size_t i = 0; i < choices.size() && alike; ++i) {
      if (!m_.Live(0, k, i)) continue;
      ++live;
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
    if (alike && first) alike_[static_cast<std::size_t>(k)] = 1;
    if (live < 2 && alike) continue;
    ++open;
    count += alike ? 1 : 0;
  }
  settled_ = count >= 2 && 2 * count >= open;
  settledUse_ = BoundUse{};
}

namespace {

// Calls each(choice) for every choice of class j still open at that level.
template <typename F>
void EachLive(const DomainStack& m, int level, int j, F&& each) {
  const auto choices = m.Choices(j);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (m.Live(level, j, i)) each(choices[i]);
}

// Per day, the latest its first start and the earliest its last end can be
// in any completion of the branch (the branch's own, or those of a class
// still to come that meets that day whatever its section); min() and max()
// where nothing is sure.
struct Envelope {
  std::array<int, DaysInWeek> firstAtMost, lastAtLeast;
  bool Holds(const ScheduleRater::SectionFacts& f) const {
    for (unsigned days = f.days; days != 0; days &= days - 1) {
      const auto d = static_cast<std::size_t>(std::countr_zero(days));
      if (firstAtMost[d] == std::numeric_limits<int>::min() || f.On(d).start < firstAtMost[d] ||
          lastAtLeast[d] == std::numeric_limits<int>::max() || f.On(d).end > lastAtLeast[d])
        return false;
    }
    return true;
  }
};

Envelope SurelyWithin(const DomainStack& m, const ScheduleRater& rater, const Partial& p, int level) {
  Envelope e;
  e.firstAtMost.fill(std::numeric_limits<int>::min());
  e.lastAtLeast.fill(std::numeric_limits<int>::max());
  for (std::size_t d = 0; d < DaysInWeek; ++d)
    if ((p.used >> d) & 1u) {
      e.firstAtMost[d] = p.first[d];
      e.lastAtLeast[d] = p.last[d];
    }
  for (int j = level; j < m.n; ++j) {
    unsigned always = 0x7F;
    std::array<int, DaysInWeek> latestStart, earliestEnd;
    latestStart.fill(std::numeric_limits<int>::min());
    earliestEnd.fill(std::numeric_limits<int>::max());
    EachLive(m, level, j, [&](const Choice& c) {
      if (c.Section == NoSection) {
        always = 0;
        return;
      }
      const auto& f = rater.Facts(static_cast<std::size_t>(j), c.Section);
      always &= f.days;
      for (unsigned days = f.days; days != 0; days &= days - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(days));
        latestStart[d] = std::max<int>(latestStart[d], f.On(d).start);
        earliestEnd[d] = std::min<int>(earliestEnd[d], f.On(d).end);
      }
    });
    for (unsigned days = always; days != 0; days &= days - 1) {
      const auto d = static_cast<std::size_t>(std::countr_zero(days));
      const bool none = e.firstAtMost[d] == std::numeric_limits<int>::min();
      e.firstAtMost[d] = none ? latestStart[d] : std::min(e.firstAtMost[d], latestStart[d]);
      e.lastAtLeast[d] = none ? earliestEnd[d] : std::max(e.lastAtLeast[d], earliestEnd[d]);
    }
  }
  return e;
}

}  // namespace

// The classes from that level on that can still change the branch's
// rating (settledMatter_), and a section of each of the others
// (settledFixed_); false when some class has no choice left or the ones
// that matter have more than MaxSettledRatings choices together.
bool TopSearch::SettledSplit(int level) const {
  const Envelope within = SurelyWithin(m_, rater_, partial_[static_cast<std::size_t>(level)], level);
  settledMatter_.clear();
  settledLive_.clear();
  settledEnds_.clear();
  settledFixed_.assign(static_cast<std::size_t>(m_.n), NoSection);
  std::size_t ratings = 1;
  for (int j = level; j < m_.n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    bool inside = alike_[u] != 0;
    const std::size_t from = settledLive_.size();
    EachLive(m_, level, j, [&](const Choice& c) {
      settledLive_.push_back(c.Section);
      inside = inside && within.Holds(rater_.Facts(u, c.Section));
      if (inside && settledFixed_[u] == NoSection) settledFixed_[u] = c.Section;
    });
    const std::size_t count = settledLive_.size() - from;
    if (count == 0) return false;
    if (inside) {
      settledLive_.resize(from);
      continue;
    }
    settledFixed_[u] = NoSection;
    settledMatter_.push_back(j);
    settledEnds_.push_back(settledLive_.size());
    ratings *= count;
    if (ratings > MaxSettledRatings) return false;
  }
  return true;
}

// Class j's section in the branch at that level completed with the
// sections of settledFixed_.
std::uint16_t TopSearch::SettledAt(int level, int j) const {
  const auto u = static_cast<std::size_t>(j);
  return j < level ? current_[u] : settledFixed_[u];
}

// The rating of the branch at that level completed with the sections of
// settledFixed_, summed class by class in the table's order as the walk
// sums it.
double TopSearch::SettledRating(int level) const {
  ScheduleRater::DayStats st = partial_[static_cast<std::size_t>(level)];
  for (int j = level; j < m_.n; ++j)
    if (const std::uint16_t s = settledFixed_[static_cast<std::size_t>(j)]; s != NoSection)
      rater_.AddSection(st, static_cast<std::size_t>(j), s);
  if (!perm_.empty() && !prefs_.WantedBreaks.empty())
    return RateInTableOrder(st, [&](int w) { return SettledAt(level, w); });
  return rater_.RateStats(st);
}

// In a walk in another order than the table's, with k kept: whether every
// completion of the branch at that level with the sections of the classes
// that matter in settledFixed_ comes after the k-th in found order. None
// comes before the branch's sections with these and, for the other classes,
// their first section left.
bool TopSearch::SettledAfterKth(int level) const {
  return AfterKth([&](int w) { return SettledAt(level, w); });
}

// The most any completion of the branch at that level can rate, exactly,
// when the classes that can still change its rating have at most
// MaxSettledRatings choices together (every choice of theirs rated, the
// other classes at a section of theirs); none otherwise. Also whether its
// ties with the k-th come after it (settledTiesAfter_).
std::optional<double> TopSearch::SettledMost(int level) const {
  if (!SettledSplit(level)) return std::nullopt;
  std::vector<std::size_t>& at = settledAt_;
  at.assign(settledMatter_.size(), 0);
  double most = -std::numeric_limits<double>::infinity();
  const bool ties = !perm_.empty() && kept_.size() >= k_;
  settledTiesAfter_ = true;
  // The live sections of the i-th class that matters, as SettledSplit found them.
  const auto from = [&](std::size_t i) { return i == 0 ? std::size_t{0} : settledEnds_[i - 1]; };
  for (bool more = true; more;) {
    for (std::size_t i = 0; i < settledMatter_.size(); ++i)
      settledFixed_[static_cast<std::size_t>(settledMatter_[i])] = settledLive_[from(i) + at[i]];
    const double rating = SettledRating(level);
    most = std::max(most, rating);
    if (ties && rating == bar_ && settledTiesAfter_) settledTiesAfter_ = SettledAfterKth(level);
    // The next choices, the first class's first.
    more = false;
    for (std::size_t m = 0; m < settledMatter_.size() && !more; ++m) {
      more = ++at[m] < settledEnds_[m] - from(m);
      if (!more) at[m] = 0;
    }
  }
  return most;
}

// Whether the branch at that level (its choices so far in current_) can
// only rate below what is kept or tie it and come after it in found order.
// Where it seldom does, it is asked only now and then.
bool TopSearch::SettledOut(int level) const {
  if (!settled_ || !settledUse_.Worth()) return false;
  const std::optional<double> most = SettledMost(level);
  const bool out = most && (BelowKept(*most) || (*most == bar_ && kept_.size() >= k_ && settledTiesAfter_));
  settledUse_.Count(out);
  return out;
}

}  // namespace ranking
