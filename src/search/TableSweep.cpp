#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "search/SweepCount.h"
#include "search/SweepTimeline.h"

namespace {

using namespace sweep;

__extension__ using U128 = unsigned __int128;

BigCount Big(std::uint64_t n) { return BigCount(n); }
BigCount Big(U128 n) {
  BigCount high(static_cast<std::uint64_t>(n >> 64));
  for (int i = 0; i < 4; ++i) high.MultiplyBy(1u << 16);
  high += static_cast<std::uint64_t>(n);
  return high;
}

// The count of a set of partial schedules, each weighed by its choices, in
// U (64 or 128 bits). Every count is kept below 2^(bits - 1), so that the
// sum of two never wraps: a loop of additions then needs no compare per
// cell, only an OR of what it wrote, and runs over many cells at once. A
// count that reaches the top bit is taken as past U (the sweep starts again
// in wider cells).
template <typename U>
struct Weighed {
  static constexpr int Top = static_cast<int>(sizeof(U) * 8) - 1;
  U count = 0;
  static constexpr Weighed Unit() { return {1}; }
  // Adds from, weighed by weight; true when the count passed U.
  bool AddTimes(const Weighed& from, std::uint32_t weight) {
    constexpr U Most = ~U{0};
    const bool pastProduct = weight != 0 && from.count > Most / weight;
    const U product = from.count * weight;
    count += product;
    return pastProduct || count < product || (count >> Top) != 0;
  }
  // Adds n cells of from into to, weighed by weight; true when a count
  // passed U.
  static bool AddRun(Weighed* to, const Weighed* from, std::size_t n, std::uint32_t weight) {
    U wrote = 0;
    if (weight == 1) {
      for (std::size_t i = 0; i < n; ++i) {
        to[i].count += from[i].count;
        wrote |= to[i].count;
      }
      return (wrote >> Top) != 0;
    }
    // Below 2^(Top - bits of weight) a count times weight stays below 2^Top.
    const int room = Top - std::bit_width(weight);
    U read = 0;
    for (std::size_t i = 0; i < n; ++i) {
      read |= from[i].count;
      to[i].count += from[i].count * weight;
      wrote |= to[i].count;
    }
    return (read >> room) != 0 || (wrote >> Top) != 0;
  }
  BigCount Exact() const { return Big(count); }
};

// The same in 64 x Limbs bits, least significant limb first: the weighed
// count of a term of a million sections passes 128 bits. (Wider cells cost
// more than the sweep by states where counts pass 256 bits: many classes
// of few sections each, open one after another.)
template <std::size_t Limbs>
struct WeighedWide {
  std::array<std::uint64_t, Limbs> limb{};
  static constexpr WeighedWide Unit() {
    WeighedWide one;
    one.limb[0] = 1;
    return one;
  }
  bool AddTimes(const WeighedWide& from, std::uint32_t weight) {
    std::array<std::uint64_t, Limbs> product{};
    U128 carry = 0;
    for (std::size_t i = 0; i < Limbs; ++i) {
      const U128 p = static_cast<U128>(from.limb[i]) * weight + carry;
      product[i] = static_cast<std::uint64_t>(p);
      carry = p >> 64;
    }
    return AddLimbs(product) || carry != 0;
  }
  static bool AddRun(WeighedWide* to, const WeighedWide* from, std::size_t n, std::uint32_t weight) {
    bool past = false;
    for (std::size_t i = 0; i < n; ++i) past |= to[i].AddTimes(from[i], weight);
    return past;
  }
  BigCount Exact() const {
    BigCount n(limb[Limbs - 1]);
    for (std::size_t i = Limbs - 1; i-- > 0;) {
      for (int s = 0; s < 4; ++s) n.MultiplyBy(1u << 16);
      n += limb[i];
    }
    return n;
  }

 private:
  bool AddLimbs(const std::array<std::uint64_t, Limbs>& other) {
    U128 carry = 0;
    for (std::size_t i = 0; i < Limbs; ++i) {
      const U128 sum = static_cast<U128>(limb[i]) + other[i] + carry;
      limb[i] = static_cast<std::uint64_t>(sum);
      carry = sum >> 64;
    }
    return carry != 0;
  }
};

struct CountPastBits {};

constexpr std::size_t CellsPerPoll = std::size_t{1} << 16;
// Past this many weeks of busy days at once the tables are not the way: the
// sweep by states keeps many weeks of few classes better.
constexpr std::size_t MaxWeeks = 4096;

struct BusyHash {
  std::size_t operator()(const Busy& busy) const { return HashBusy(0x9E3779B97F4A7C15ull, busy); }
};

enum class Outcome { Done, GaveUp, Stopped };

// The order the sweep takes the choices in, per choice its group of days,
// and per class the place of its last choice in that order.
struct Order {
  std::vector<Event> events;
  std::vector<int> group;
  std::vector<std::size_t> last;
};

// The sweep may take the choices of one group of days (days that no section
// joins to the others: Monday, Wednesday and Friday apart from Tuesday and
// Thursday) after those of another, each group in the order of the first
// minutes. Each class then holds its place in the tables from its first
// choice to its last in that order, and the weeks of busy days are those of
// one group, not their products. Per day, the day that stands for its group.
std::array<int, Days> DayGroups(const SearchSpace& space, const std::vector<Event>& events) {
  std::array<int, Days> group{0, 1, 2, 3, 4, 5, 6};
  const auto root = [&](int d) {
    while (group[static_cast<std::size_t>(d)] != d) d = group[static_cast<std::size_t>(d)];
    return d;
  };
  for (const Event& ev : events) {
    const unsigned days = space.Choices(ev.klass)[ev.choice].Days;
    if (days == 0) continue;
    const int first = root(std::countr_zero(days));
    for (unsigned rest = days; rest != 0; rest &= rest - 1)
      group[static_cast<std::size_t>(root(std::countr_zero(rest)))] = first;
  }
  for (int d = 0; d < Days; ++d) group[static_cast<std::size_t>(d)] = root(d);
  return group;
}

// The choices with the groups of days taken one after another by their
// ranks (all 0: in the order of their first minutes), and a guess at the
// work: per choice, the cells of a table of the classes holding a place
// then, times three ways of being busy for each day of its group that some
// choice meets on.
Order Ordered(const SearchSpace& space, std::vector<Event> events, const std::array<int, Days>& rankOfDay,
              double& work) {
  Order order;
  const auto groupOf = [&](const Event& ev) {
    const unsigned days = space.Choices(ev.klass)[ev.choice].Days;
    return days != 0 ? rankOfDay[static_cast<std::size_t>(std::countr_zero(days))] : 0;
  };
  std::stable_sort(events.begin(), events.end(),
                   [&](const Event& a, const Event& b) { return groupOf(a) < groupOf(b); });
  std::array<int, Days> daysOf{};
  for (const Event& ev : events)
    for (unsigned days = space.Choices(ev.klass)[ev.choice].Days; days != 0; days &= days - 1)
      daysOf[static_cast<std::size_t>(groupOf(ev))] |= 1 << std::countr_zero(days);
  order.last.assign(static_cast<std::size_t>(space.ClassCount()), 0);
  std::vector<int> opens(events.size() + 1, 0);
  std::vector<bool> seen(static_cast<std::size_t>(space.ClassCount()), false);
  for (std::size_t e = 0; e < events.size(); ++e) {
    const auto k = static_cast<std::size_t>(events[e].klass);
    if (!seen[k]) ++opens[e];
    seen[k] = true;
    order.last[k] = e;
    order.group.push_back(groupOf(events[e]));
  }
  for (std::size_t k = 0; k < seen.size(); ++k)
    if (seen[k]) --opens[order.last[k] + 1];
  work = 0;
  int holding = 0;
  for (std::size_t e = 0; e < events.size(); ++e) {
    holding += opens[e];
    work += std::ldexp(std::pow(3.0, std::popcount(static_cast<unsigned>(daysOf[static_cast<std::size_t>(order.group[e])]))),
                       holding);
  }
  order.events = std::move(events);
  return order;
}

// The order that looks the least work: by first minutes, or by groups of
// days in some order of the groups (every order of up to three groups, else
// two).
Order Cheapest(const SearchSpace& space, const std::vector<Event>& events) {
  const std::array<int, Days> root = DayGroups(space, events);
  std::vector<int> groups;
  for (const Event& ev : events)
    for (unsigned days = space.Choices(ev.klass)[ev.choice].Days; days != 0; days &= days - 1)
      groups.push_back(root[static_cast<std::size_t>(std::countr_zero(days))]);
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  double least = 0;
  Order best = Ordered(space, events, {}, least);
  const auto tryRanks = [&] {
    std::array<int, Days> rankOfDay{};
    for (std::size_t d = 0; d < rankOfDay.size(); ++d)
      rankOfDay[d] = static_cast<int>(std::find(groups.begin(), groups.end(), root[d]) - groups.begin());
    double work = 0;
    Order order = Ordered(space, events, rankOfDay, work);
    if (work < least) {
      least = work;
      best = std::move(order);
    }
  };
  if (groups.size() < 2) return best;
  if (groups.size() <= 3) {
    do tryRanks();
    while (std::next_permutation(groups.begin(), groups.end()));
  } else {
    tryRanks();
    std::reverse(groups.begin(), groups.end());
    tryRanks();
  }
  return best;
}

// The partial schedules that leave one week of busy days ahead: their
// counts by the set of the classes they took, bit p of the index standing
// for the class at place p.
template <typename C>
struct Week {
  Busy busy;
  std::vector<C> cells;
};

template <typename C>
class TableSweep {
 public:
  TableSweep(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight, std::size_t maxBytes,
             const StopCheck& stop)
      : space_(space), weight_(weight), maxCells_(maxBytes / sizeof(C)), stop_(stop) {}

  Outcome Run(BigCount& out) {
    const std::optional<Timeline> line =
        TimelineOf(space_, [&](int k, std::size_t i) { return static_cast<int>(space_.Choices(k)[i].First); });
    if (!line) {
      out = {};
      return Outcome::Done;
    }
    const StartsByDay starts = StartsOf(space_, line->events);
    const Order order = Cheapest(space_, line->events);
    const std::vector<Event>& events = order.events;
    weeks_.push_back({FreeWeek, {C::Unit()}});

    int group = 0;
    for (std::size_t e = 0; e < events.size();) {
      const int t = events[e].first;
      const auto same = [&](std::size_t at) { return events[at].first == t && order.group[at] == order.group[e]; };
      for (std::size_t p = classAt_.size(); p-- > 0;) {
        const int k = classAt_[p];
        if (order.last[static_cast<std::size_t>(k)] < e) Drop(p, ((line->mandatory >> k) & 1) != 0);
      }
      // The days of a group done with are free for good.
      FreeUntil(order.group[e] == group ? t : std::numeric_limits<std::int16_t>::max());
      group = order.group[e];
      std::size_t end = e;
      for (; end < events.size() && same(end); ++end)
        if (!Placed(events[end].klass) && !Place(events[end].klass)) return Outcome::GaveUp;
      for (; e < end; ++e) {
        const Event& ev = events[e];
        const Choice& c = space_.Choices(ev.klass)[ev.choice];
        const std::uint32_t w = weight_[static_cast<std::size_t>(ev.klass)][ev.choice];
        const std::size_t bit = std::size_t{1} << place_[static_cast<std::size_t>(ev.klass)];
        // The weeks this choice makes are busy on its days, so none of them
        // takes it again; those of the choices before it in this minute
        // take it, which gives every set of this minute's choices that fit.
        const std::size_t before = weeks_.size();
        for (std::size_t p = 0; p < before; ++p) {
          if (!Poll(weeks_[p].cells.size())) return Outcome::Stopped;
          if (!FreeOn(weeks_[p].busy, c.Days)) continue;
          Busy taken = weeks_[p].busy;
          TakeDays(taken, c.Days, c.Last, starts);
          const std::optional<std::size_t> q = WeekOf(taken);
          if (!q) return Outcome::GaveUp;
          Take(weeks_[*q].cells, weeks_[p].cells, bit, w);
        }
      }
    }
    C total;
    std::size_t due = 0;
    for (std::size_t p = 0; p < classAt_.size(); ++p)
      if (((line->mandatory >> classAt_[p]) & 1) != 0) due |= std::size_t{1} << p;
    bool past = false;
    for (const Week<C>& week : weeks_)
      for (std::size_t u = 0; u < week.cells.size(); ++u)
        if ((u & due) == due) past |= total.AddTimes(week.cells[u], 1);
    if (past) throw CountPastBits{};
    out = total.Exact();
    return Outcome::Done;
  }

 private:
  bool Placed(int k) const { return place_[static_cast<std::size_t>(k)] >= 0; }

  // Gives class k the next place, doubling every table (nothing taken it
  // yet); false when the tables would pass their bound.
  bool Place(int k) {
    if (2 * weeks_.size() * CellsPerWeek() > maxCells_) return false;
    spare_.clear();
    place_[static_cast<std::size_t>(k)] = static_cast<int>(classAt_.size());
    classAt_.push_back(k);
    for (Week<C>& week : weeks_) week.cells.resize(2 * week.cells.size());
    return true;
  }

  // Gives up the place p of a class with no choice left: whether an optional
  // class was taken no longer matters, so both halves are summed; a class
  // that must be taken keeps only the partial schedules that took it. The
  // places above move down by one.
  void Drop(std::size_t p, bool mandatory) {
    const std::size_t bit = std::size_t{1} << p, low = bit - 1;
    bool past = false;
    for (Week<C>& week : weeks_) {
      std::vector<C>& cells = week.cells;
      // Index v of the halved table comes from u (bit p clear) and u | bit,
      // both at or after v, so the table is rewritten in place.
      for (std::size_t v = 0; v < cells.size() / 2; ++v) {
        const std::size_t u = ((v & ~low) << 1) | (v & low);
        C kept = cells[u | bit];
        if (!mandatory) past |= kept.AddTimes(cells[u], 1);
        cells[v] = kept;
      }
      cells.resize(cells.size() / 2);
      cells.shrink_to_fit();
    }
    if (past) throw CountPastBits{};
    spare_.clear();
    place_[static_cast<std::size_t>(classAt_[p])] = -1;
    classAt_.erase(classAt_.begin() + static_cast<std::ptrdiff_t>(p));
    for (std::size_t q = p; q < classAt_.size(); ++q) place_[static_cast<std::size_t>(classAt_[q])] = static_cast<int>(q);
  }

  // From minute t on a day busy until before t is free: the weeks that then
  // look the same are summed into one.
  void FreeUntil(int t) {
    std::vector<Week<C>> merged;
    index_.clear();
    bool past = false;
    for (Week<C>& week : weeks_) {
      const Busy busy = FreeFrom(week.busy, t);
      const auto [at, added] = index_.try_emplace(busy, merged.size());
      if (added) {
        merged.push_back({busy, std::move(week.cells)});
        continue;
      }
      std::vector<C>& same = merged[at->second].cells;
      past |= C::AddRun(same.data(), week.cells.data(), same.size(), 1);
      spare_.push_back(std::move(week.cells));
    }
    weeks_ = std::move(merged);
    if (past) throw CountPastBits{};
  }

  // The place of the table of a week, a new empty one if there is none;
  // nothing when it would pass the bound.
  std::optional<std::size_t> WeekOf(const Busy& busy) {
    if (const auto known = index_.find(busy); known != index_.end()) return known->second;
    if (weeks_.size() >= MaxWeeks || (weeks_.size() + 1) * CellsPerWeek() > maxCells_) return std::nullopt;
    // A table given up before is cleared and used again: the room stays
    // the same from minute to minute, and new room costs far more.
    std::vector<C> cells;
    if (!spare_.empty()) {
      cells = std::move(spare_.back());
      spare_.pop_back();
    }
    cells.assign(CellsPerWeek(), C{});
    weeks_.push_back({busy, std::move(cells)});
    index_.emplace(busy, weeks_.size() - 1);
    return weeks_.size() - 1;
  }

  // Adds to `to` the partial schedules of `from` that have not taken the
  // class at bit, as taking it with weight w.
  void Take(std::vector<C>& to, const std::vector<C>& from, std::size_t bit, std::uint32_t w) {
    // The cells without the bit come in runs of bit cells, each followed by
    // the run with it: one run is added to the next, so that the loop runs
    // over many cells at once.
    bool past = false;
    for (std::size_t high = 0; high < from.size(); high += 2 * bit)
      past |= C::AddRun(to.data() + high + bit, from.data() + high, bit, w);
    if (past) throw CountPastBits{};
  }

  // False when stop says stop, asked after every so many cells.
  bool Poll(std::size_t cells) {
    work_ += cells;
    if (work_ < CellsPerPoll) return true;
    work_ = 0;
    return !StopNow(stop_);
  }

  std::size_t CellsPerWeek() const { return std::size_t{1} << classAt_.size(); }

  const SearchSpace& space_;
  const std::vector<std::vector<std::uint32_t>>& weight_;
  std::size_t maxCells_;
  const StopCheck& stop_;
  std::vector<Week<C>> weeks_;
  std::unordered_map<Busy, std::size_t, BusyHash> index_;  // the place of each week's table
  std::vector<std::vector<C>> spare_;
  std::vector<int> place_ = std::vector<int>(static_cast<std::size_t>(space_.ClassCount()), -1);
  std::vector<int> classAt_;
  std::size_t work_ = 0;
};

// The count weighed by weight in 64 bits, again in 128 bits when it passes
// 64; nothing when the sweep gives up or the count passes 128 bits.
// The bits of the product over the classes of their live choices' weights:
// no count of theirs needs more.
double BitsOfAllCombinations(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight) {
  double bits = 0;
  for (int k = 0; k < space.ClassCount(); ++k) {
    double sum = 0;
    for (std::size_t i = 0; i < space.Choices(k).size(); ++i)
      if (space.IsLive(k, i)) sum += weight[static_cast<std::size_t>(k)][i];
    bits += std::log2(std::max(sum, 1.0));
  }
  return bits;
}

template <typename C>
Outcome SweepWith(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight,
                  std::size_t maxBytes, const StopCheck& stop, BigCount& out) {
  return TableSweep<C>(space, weight, maxBytes, stop).Run(out);
}

// The weighed count in 64 bits, again in 128 bits when it passes 64, or at
// once in 256 bits where every combination together passes 128 (a sweep in
// narrower cells would only find that out late); nothing when the sweep
// gives up or the count passes its cells.
std::optional<BigCount> SweepIn(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight,
                                std::size_t maxBytes, const StopCheck& stop) {
  BigCount out;
  Outcome outcome = Outcome::Done;
  constexpr double Margin = 0.01;
  try {
    const double bits = BitsOfAllCombinations(space, weight) + Margin;
    if (bits > 128) {
      outcome = SweepWith<WeighedWide<4>>(space, weight, maxBytes, stop, out);
    } else {
      try {
        outcome = SweepWith<Weighed<std::uint64_t>>(space, weight, maxBytes, stop, out);
      } catch (const CountPastBits&) {
        outcome = SweepWith<Weighed<U128>>(space, weight, maxBytes, stop, out);
      }
    }
  } catch (const CountPastBits&) {
    return std::nullopt;
  }
  if (outcome != Outcome::Done) return std::nullopt;
  return out;
}

}  // namespace

std::optional<ScheduleCounts> TableSweepCount(const SearchSpace& space,
                                              const std::vector<std::vector<std::uint32_t>>& weight,
                                              std::size_t maxBytes, const StopCheck& stop, bool timetablesToo) {
  if (space.ClassCount() > 64 || space.HasLinks() || space.HasMoreMeetings()) return std::nullopt;
  if (space.Empty()) return ScheduleCounts{};
  const bool weighed = std::any_of(weight.begin(), weight.end(), [](const std::vector<std::uint32_t>& w) {
    return std::any_of(w.begin(), w.end(), [](std::uint32_t x) { return x != 1; });
  });
  // Unweighed, both counts are one; weighed, one sweep each, in half the
  // room both would take at once.
  const std::optional<BigCount> schedules = SweepIn(space, weight, maxBytes, stop);
  if (!schedules) return std::nullopt;
  if (!weighed) return ScheduleCounts{*schedules, *schedules};
  if (!timetablesToo) return ScheduleCounts{BigCount(), *schedules};
  const std::optional<BigCount> timetables = SweepIn(space, UnitWeights(space), maxBytes, stop);
  if (!timetables) return std::nullopt;
  return ScheduleCounts{*timetables, *schedules};
}
