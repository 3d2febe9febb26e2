#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/SearchSpace.h"

// What the sweeps over the day share: the choices that take a section in
// the order of their first minute, which classes have no choice left from
// a minute on, and how a day is kept busy.
namespace sweep {

constexpr int Days = DaysInWeek;

// Per day the last minute a partial schedule is busy (-1: free from now on).
using Busy = std::array<std::int16_t, Days>;
constexpr Busy FreeWeek{-1, -1, -1, -1, -1, -1, -1};

// A hash of a week of busy days, mixed into seed.
inline std::size_t HashBusy(std::uint64_t seed, const Busy& busy) {
  for (std::int16_t b : busy) seed = (seed ^ static_cast<std::uint16_t>(b)) * 0xFF51AFD7ED558CCDull;
  return static_cast<std::size_t>(seed ^ (seed >> 31));
}

// A choice that takes a section, at its first minute.
struct Event {
  std::int16_t first;
  int klass;
  std::size_t choice;
};

// The choices that take a section in the order of their first minutes, per
// class the last first minute among them (-1: none), and the classes that
// must be taken.
struct Timeline {
  std::vector<Event> events;
  std::vector<int> lastStart;
  std::uint64_t mandatory = 0;
};

// The timeline of a search space of at most 64 classes, its choices taken at
// firstOf(class, choice); none when a class that must be taken has no
// section left.
template <typename FirstMinute>
std::optional<Timeline> TimelineOf(const SearchSpace& space, FirstMinute firstOf) {
  const int n = space.ClassCount();
  Timeline line;
  line.lastStart.assign(static_cast<std::size_t>(n), -1);
  for (int k = 0; k < n; ++k) {
    bool optional = false;
    const auto choices = space.Choices(k);
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (!space.IsLive(k, i)) continue;
      if (choices[i].Section == NoSection) {
        optional = true;
        continue;
      }
      const int first = firstOf(k, i);
      line.events.push_back({static_cast<std::int16_t>(first), k, i});
      line.lastStart[static_cast<std::size_t>(k)] = std::max(line.lastStart[static_cast<std::size_t>(k)], first);
    }
    if (!optional) line.mandatory |= std::uint64_t{1} << k;
    if (!optional && line.lastStart[static_cast<std::size_t>(k)] < 0) return std::nullopt;
  }
  std::stable_sort(line.events.begin(), line.events.end(),
                   [](const Event& a, const Event& b) { return a.first < b.first; });
  return line;
}

// The classes that have no choice left from minute t on.
inline std::uint64_t DoneBy(const Timeline& line, int t) {
  std::uint64_t done = 0;
  for (std::size_t k = 0; k < line.lastStart.size(); ++k)
    if (line.lastStart[k] < t) done |= std::uint64_t{1} << k;
  return done;
}

// The classes that must be taken and have no choice left from minute t on.
inline std::uint64_t DueBy(const Timeline& line, int t) { return DoneBy(line, t) & line.mandatory; }

// What a state must still know of the classes it took from minute t on:
// whether it took an optional class with no choice left changes nothing
// ahead, so that bit is dropped and states that differ only in it are one
// (a class that must be taken is kept: every state alive has taken it).
inline std::uint64_t KeptFrom(const Timeline& line, int t) { return ~DoneBy(line, t) | line.mandatory; }

// Whether a partial schedule is free on every day of a section's days.
inline bool FreeOn(const Busy& busy, unsigned days) {
  for (; days != 0; days &= days - 1)
    if (busy[static_cast<std::size_t>(std::countr_zero(days))] >= 0) return false;
  return true;
}

// A week busy until before t made free from minute t on.
inline Busy FreeFrom(Busy busy, int t) {
  for (std::int16_t& b : busy)
    if (b < t) b = -1;
  return busy;
}

// Per day, the first minutes of the choices that meet that day, sorted,
// each once.
using StartsByDay = std::array<std::vector<std::int16_t>, Days>;
inline StartsByDay StartsOf(const SearchSpace& space, const std::vector<Event>& events) {
  StartsByDay starts;
  for (const Event& ev : events)
    for (unsigned days = space.Choices(ev.klass)[ev.choice].Days; days != 0; days &= days - 1)
      starts[static_cast<std::size_t>(std::countr_zero(days))].push_back(ev.first);
  for (auto& day : starts) day.erase(std::unique(day.begin(), day.end()), day.end());
  return starts;
}

// The week with a section's days busy until its last minute. A day is kept
// busy until just before the next choice of that day that starts after it
// (or until the last choice of that day): the choices ahead see the same,
// and weeks that differ only in minutes no choice starts in are one.
inline void TakeDays(Busy& busy, unsigned days, std::int16_t last, const StartsByDay& starts) {
  for (; days != 0; days &= days - 1) {
    const auto d = static_cast<std::size_t>(std::countr_zero(days));
    const std::vector<std::int16_t>& on = starts[d];
    const auto after = std::upper_bound(on.begin(), on.end(), last);
    busy[d] = after == on.end() ? on.back() : static_cast<std::int16_t>(*after - 1);
  }
}

}  // namespace sweep
