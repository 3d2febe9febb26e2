/*
 * Sums up, for each depth of the search, what the classes from there on can still add to a branch:
 * credits, break cost, class minutes, and the range of starts and ends per day. BuildRest starts
 * with an empty Rest at depth n and folds in one class at a time from the last back, so rest_[k]
 * covers classes k to n-1. BuildOptions then adds to those same entries the single choices with
 * their nearest neighbours in time, so it has to run after they are filled. Both take the choices
 * live at level 0.
 */
#include <algorithm>
#include <bit>
#include <limits>

#include "search/ranking/TopSearch.h"

// What the classes still to come can add to a branch, for its bounds.
namespace ranking {

// An empty Rest: nothing to add.
Rest NoRest() {
  // Minima start at the largest int and maxima at the smallest, so the first section met on a day
  // replaces them. A day no class can meet keeps these extremes.
  Rest r;
  r.minStart.fill(std::numeric_limits<int>::max());
  r.minEnd.fill(std::numeric_limits<int>::max());
  r.shortest.fill(std::numeric_limits<int>::max());
  r.maxStart.fill(std::numeric_limits<int>::min());
  r.maxEnd.fill(std::numeric_limits<int>::min());
  return r;
}

// What the classes of two Rests add together.
void Merge(Rest& r, const Rest& o) {
  // Sums add up because a schedule takes one choice from each class; the two Rests must therefore
  // cover different classes, or a shared one would count twice.
  r.minCredits += o.minCredits;
  r.maxCredits += o.maxCredits;
  r.minBreak += o.minBreak;
  r.maxBreak += o.maxBreak;
  for (std::size_t d = 0; d < Days; ++d) {
    r.addBusy[d] += o.addBusy[d];
    r.shortest[d] = std::min(r.shortest[d], o.shortest[d]);
    r.minStart[d] = std::min(r.minStart[d], o.minStart[d]);
    r.maxStart[d] = std::max(r.maxStart[d], o.maxStart[d]);
    r.minEnd[d] = std::min(r.minEnd[d], o.minEnd[d]);
    r.maxEnd[d] = std::max(r.maxEnd[d], o.maxEnd[d]);
  }
  r.reach = static_cast<DaySet>(r.reach | o.reach);
  r.addTotal += o.addTotal;
  r.minTotal += o.minTotal;
  r.addMost += o.addMost;
  r.addLeast += o.addLeast;
  // A maximum, not a sum: each class that surely meets ends no sooner than its own earliest end,
  // so the latest of these holds for all of them together.
  r.mandatoryEnd = std::max(r.mandatoryEnd, o.mandatoryEnd);
}

// Fills n + 1 entries, so that a complete schedule at depth n also has one, with nothing to add.
// The running r is copied at each depth, after class k has been folded in.
void TopSearch::BuildRest() {
  const int n = m_.n;
  rest_.assign(static_cast<std::size_t>(n) + 1, Rest{});
  jointUse_.assign(static_cast<std::size_t>(n) + 1, BoundUse{});
  timesUse_.assign(static_cast<std::size_t>(n) + 1, BoundUse{});
  Rest r = NoRest();
  rest_[static_cast<std::size_t>(n)] = r;
  for (int k = n - 1; k >= 0; --k) {
    AddToRest(r, k);
    rest_[static_cast<std::size_t>(k)] = r;
  }
  BuildOptions();
}

// What class k adds to the classes still to come, its choices open at the
// start.
void TopSearch::AddToRest(Rest& r, int k) const {
  const DaySet mostDays = prefs_.MostHoursDays & DaysUpTo(rater_.LastDay());
  const DaySet leastDays = prefs_.LeastHoursDays & DaysUpTo(rater_.LastDay());
  // Classes are numbered from 1 in the table but from 0 here.
  const int credits = table_.Class(k + 1).Credits;
  int minC = std::numeric_limits<int>::max(), maxC = std::numeric_limits<int>::min();
  double minB = std::numeric_limits<double>::max(), maxB = 0;
  DayArray add{};
  int addTotal = 0, addMost = 0, addLeast = 0;
  int fewest = std::numeric_limits<int>::max();
  int earliestEnd = std::numeric_limits<int>::max();
  const auto choices = m_.Choices(k);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (!m_.Live(0, k, i)) continue;
    const Choice& c = choices[i];
    const int end = c.Section == NoSection ? -1 : rater_.Facts(static_cast<std::size_t>(k), c.Section).meeting.end;
    const bool meets = c.Section != NoSection && rater_.Facts(static_cast<std::size_t>(k), c.Section).days != 0;
    // A choice without a section or without meeting days counts as -1, and one such choice is
    // enough to make the class force no end. Ends 600 and 720 give 600; with "no section" also
    // open, -1.
    earliestEnd = std::min(earliestEnd, meets ? end : -1);
    if (c.Section == NoSection) {
      fewest = 0;
      minC = std::min(minC, 0);
      maxC = std::max(maxC, 0);
      minB = std::min(minB, 0.0);
      continue;
    }
    minC = std::min(minC, credits);
    maxC = std::max(maxC, credits);
    const auto& f = rater_.Facts(static_cast<std::size_t>(k), c.Section);
    minB = std::min(minB, f.breakCost);
    maxB = std::max(maxB, f.breakCost);
    // Day by day: a section that meets more than once has its own first
    // start, last end and class minutes on each of its days.
    int total = 0, most = 0, least = 0;
    for (int d = 0; d < Days; ++d) {
      if (!(f.days & (1u << d))) continue;
      const auto ud = static_cast<std::size_t>(d);
      const ScheduleRater::Meeting on = f.On(ud);
      const int len = f.BusyOn(ud);
      // Each day's maximum may come from a different section, so the days together can exceed what
      // one section adds. With 90 minutes on Monday in one section and 60 on Tuesday in another,
      // the days hold 90 and 60, yet addTotal grows by 90, not 150.
      add[ud] = std::max(add[ud], len);
      // Minima and maxima over days go straight into r, since they combine across classes as they
      // do across sections. The summed values wait in locals until one figure per class is known.
      r.shortest[ud] = std::min(r.shortest[ud], len);
      total += len;
      if (mostDays & (1u << d)) most += len;
      if (leastDays & (1u << d)) least += len;
      r.reach = static_cast<DaySet>(r.reach | (1u << d));
      r.minStart[ud] = std::min<int>(r.minStart[ud], on.start);
      r.maxStart[ud] = std::max<int>(r.maxStart[ud], on.start);
      r.minEnd[ud] = std::min<int>(r.minEnd[ud], on.end);
      r.maxEnd[ud] = std::max<int>(r.maxEnd[ud], on.end);
    }
    addTotal = std::max(addTotal, total);
    fewest = std::min(fewest, total);
    addMost = std::max(addMost, most);
    addLeast = std::max(addLeast, least);
  }
  // A class without a choice left has no schedule at all: nothing to add.
  if (minC > maxC) {
    // Otherwise the starting extremes would go into the sums below and could overflow them.
    minC = maxC = 0;
    minB = 0;
  }
  r.minCredits += minC;
  r.maxCredits += maxC;
  r.minBreak += minB;
  r.maxBreak += maxB;
  for (std::size_t d = 0; d < Days; ++d) r.addBusy[d] += add[d];
  r.addTotal += addTotal;
  // fewest is still at its starting value only when the class has no live choice.
  r.minTotal += fewest == std::numeric_limits<int>::max() ? 0 : fewest;
  r.addMost += addMost;
  r.addLeast += addLeast;
  r.mandatoryEnd = std::max(r.mandatoryEnd, earliestEnd == std::numeric_limits<int>::max() ? -1 : earliestEnd);
}

// The options of every level, from the deepest up, while they fit.
void TopSearch::BuildOptions() {
  const int n = m_.n;
  const DaySet mostDays = prefs_.MostHoursDays & DaysUpTo(rater_.LastDay());
  const DaySet leastDays = prefs_.LeastHoursDays & DaysUpTo(rater_.LastDay());
  std::vector<std::vector<Option>> classes;  // of classes k..n-1, the last first
  // count is the number of options of classes k to n-1, kept the number stored at all depths so
  // far. Each depth stores its own full list, so three classes of 4 choices store 4 + 8 + 12 = 24.
  std::size_t kept = 0, count = 0;
  for (int k = n - 1; k >= 0; --k) {
    std::vector<Option> mine;
    const auto choices = m_.Choices(k);
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (!m_.Live(0, k, i)) continue;
      Option o;
      o.klass = k;
      o.choice = static_cast<std::uint32_t>(i);
      if (choices[i].Section != NoSection) {
        const auto& f = rater_.Facts(static_cast<std::size_t>(k), choices[i].Section);
        // The options give each choice one start and one end on all its
        // days: a section that meets more than once has none, and the
        // bounds that weigh the options together are left out.
        if (f.several) return;
        o.days = f.days;
        o.start = f.meeting.start;
        o.end = f.meeting.end;
        // One length serves all days, as sections with differing meetings were turned away above.
        // A section from 600 to 690 on three days, one of them in mostDays, gets a total of 270
        // and a most of 90.
        const int len = o.end - o.start;
        o.total = len * std::popcount(static_cast<unsigned>(o.days));
        o.most = len * std::popcount(static_cast<unsigned>(o.days & mostDays));
        o.least = len * std::popcount(static_cast<unsigned>(o.days & leastDays));
        o.breakCost = f.breakCost;
      }
      mine.push_back(o);
    }
    count += mine.size();
    classes.push_back(std::move(mine));
    // Stopping here leaves this depth and the shallower ones without options, while the deeper
    // ones keep theirs.
    if (kept + count > MaxOptions) return;
    kept += count;
    // Rebuilt at each depth, because one more class brings new neighbours. The lists also hold the
    // choices of an option's own class.
    std::array<std::vector<std::int16_t>, Days> ends, starts;
    for (const auto& c : classes)
      for (const Option& o : c)
        for (int d = 0; d < Days; ++d)
          if (o.days & (1u << d)) {
            ends[static_cast<std::size_t>(d)].push_back(o.end);
            starts[static_cast<std::size_t>(d)].push_back(o.start);
          }
    for (int d = 0; d < Days; ++d) {
      std::sort(ends[static_cast<std::size_t>(d)].begin(), ends[static_cast<std::size_t>(d)].end());
      std::sort(starts[static_cast<std::size_t>(d)].begin(), starts[static_cast<std::size_t>(d)].end());
    }
    Rest& r = rest_[static_cast<std::size_t>(k)];
    r.level = k;
    r.options.reserve(count);
    // classes holds the last class first, so walking it backwards puts class k's options first.
    for (auto c = classes.rbegin(); c != classes.rend(); ++c) {
      // Taken by copy: the neighbours filled in below belong to this depth only.
      for (Option o : *c) {
        for (int d = 0; d < Days; ++d) {
          const auto ud = static_cast<std::size_t>(d);
          o.prevEnd[ud] = -1;
          o.nextStart[ud] = NoneAfter;
          if (!(o.days & (1u << d))) continue;
          // The latest end strictly before this start: with ends 540, 600 and 660 and a start of
          // 600, prevEnd is 540. The search below likewise takes the first start strictly after
          // this end. Both need the lists sorted.
          const auto before = std::lower_bound(ends[ud].begin(), ends[ud].end(), o.start);
          if (before != ends[ud].begin()) o.prevEnd[ud] = *(before - 1);
          const auto after = std::upper_bound(starts[ud].begin(), starts[ud].end(), o.end);
          if (after != starts[ud].end()) o.nextStart[ud] = *after;
          // Keeps the day's longest gap between an option and the nearest end before it; an option
          // with no earlier end that day has no gap to offer.
          if (o.prevEnd[ud] >= 0) r.newDayGap[ud] = std::max(r.newDayGap[ud], o.start - o.prevEnd[ud]);
        }
        r.options.push_back(o);
      }
      // Marks where each class's options stop: classes of 2 and 3 choices give 2 and 5, so a group
      // begins where the one before it ends.
      r.groupEnd.push_back(static_cast<std::uint32_t>(r.options.size()));
    }
  }
}

}  // namespace ranking
