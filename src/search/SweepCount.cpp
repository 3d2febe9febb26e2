#include "search/SweepCount.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "search/SweepTimeline.h"

namespace {

constexpr std::size_t StepsPerPoll = 4096;
// The share of the states a sweep of sections of several meetings may keep.
constexpr std::size_t MeetingStateShare = 16;

using namespace sweep;

// What a partial schedule leaves to the choices still to come: the classes
// it took, and per day the last minute it is busy.
struct State {
  std::uint64_t used = 0;
  Busy busy = FreeWeek;
  friend bool operator==(const State&, const State&) = default;
};

struct StateHash {
  std::size_t operator()(const State& s) const { return HashBusy(s.used * 0x9E3779B97F4A7C15ull, s.busy); }
};

enum class Outcome { Done, GaveUp, Stopped };

// Adds to into the state s with its count, and for each choice of now from
// the first-th on that fits s (its class not taken, its days free) the
// states that also take it and then, in turn, later ones of now: every set
// of the choices of one minute that fit s and each other (two of them on a
// day clash, as they start together).
template <typename N, typename States>
void TakeFrom(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight,
              const StartsByDay& starts, std::span<const Event> now, std::size_t first, const State& s, const N& count,
              States& into) {
  into[s].AddTimes(count, 1);
  for (std::size_t j = first; j < now.size(); ++j) {
    const Event& ev = now[j];
    const Choice& c = space.Choices(ev.klass)[ev.choice];
    const std::uint64_t bit = std::uint64_t{1} << ev.klass;
    if ((s.used & bit) != 0 || !FreeOn(s.busy, c.Days)) continue;
    State with = s;
    with.used |= bit;
    TakeDays(with.busy, c.Days, c.Last, starts);
    N part{};
    part.AddTimes(count, weight[static_cast<std::size_t>(ev.klass)][ev.choice]);
    TakeFrom(space, weight, starts, now, j + 1, with, part, into);
  }
}

// The schedules of the states left after the last minute that have taken
// every class that must be taken.
template <typename N, typename States>
ScheduleCounts TotalOf(const States& states, std::uint64_t mandatory) {
  N total{};
  for (const auto& [s, count] : states)
    if ((s.used & mandatory) == mandatory) total.AddTimes(count, 1);
  return total.Exact();
}

// From minute t on: a state that has not taken a class that must be taken
// and has no choice left from t on (one of due) has no schedule; every other
// goes into next as what it leaves ahead (ahead(s)), equal ones summed.
// False when poll says to stop.
template <typename States, typename Poll, typename Ahead>
bool KeepAhead(const States& states, States& next, std::uint64_t due, Poll& poll, Ahead&& ahead) {
  next.clear();
  for (const auto& [s, count] : states) {
    if (!poll()) return false;
    if ((s.used & due) != due) continue;
    next[ahead(s)].AddTimes(count, 1);
  }
  return true;
}

template <typename N>
Outcome Sweep(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight, std::size_t maxStates,
              const StopCheck& stop, ScheduleCounts& out) {
  const std::optional<Timeline> line =
      TimelineOf(space, [&](int k, std::size_t i) { return static_cast<int>(space.Choices(k)[i].First); });
  if (!line) {
    out = {};
    return Outcome::Done;
  }
  const std::vector<Event>& events = line->events;
  const std::uint64_t mandatory = line->mandatory;
  const StartsByDay starts = StartsOf(space, events);

  std::unordered_map<State, N, StateHash> states, next;
  states.emplace(State{}, N::Of(1, 1));
  std::size_t steps = 0;
  const auto poll = [&] { return ++steps % StepsPerPoll != 0 || !StopNow(stop); };

  for (std::size_t e = 0; e < events.size();) {
    const int t = events[e].first;
    // From minute t on a day busy until before t is free.
    const std::uint64_t kept = KeptFrom(*line, t);
    const bool polled = KeepAhead(states, next, DueBy(*line, t), poll, [&](const State& s) {
      return State{s.used & kept, FreeFrom(s.busy, t)};
    });
    if (!polled) return Outcome::Stopped;
    // Each state takes every set of the choices that start at minute t and
    // fit it and each other: one pass over the states for all of them.
    const std::size_t at = e;
    while (e < events.size() && events[e].first == t) ++e;
    const std::span<const Event> now(events.data() + at, e - at);
    states.clear();
    for (const auto& [s, count] : next) {
      if (!poll()) return Outcome::Stopped;
      TakeFrom(space, weight, starts, now, 0, s, count, states);
      if (states.size() > maxStates) return Outcome::GaveUp;
    }
  }
  out = TotalOf<N>(states, mandatory);
  return Outcome::Done;
}

// The same sweep for a set whose sections may meet more than once. A choice
// is taken at the first minute of its earliest meeting, so its other
// meetings lie ahead: what a partial schedule leaves to the rest is then the
// meetings it holds that end at or after the current minute, each as its
// day, first and last minute (sorted), instead of one busy minute per day.
struct MeetingState {
  std::uint64_t used = 0;
  std::vector<std::uint32_t> busy;  // day << 22 | first << 11 | last
  friend bool operator==(const MeetingState&, const MeetingState&) = default;
};

struct MeetingStateHash {
  std::size_t operator()(const MeetingState& s) const {
    std::uint64_t h = s.used * 0x9E3779B97F4A7C15ull;
    for (std::uint32_t b : s.busy) h = (h ^ b) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

constexpr std::uint32_t Packed(int day, int first, int last) {
  return static_cast<std::uint32_t>(day) << 22 | static_cast<std::uint32_t>(first) << 11 |
         static_cast<std::uint32_t>(last);
}
constexpr int DayOf(std::uint32_t b) { return static_cast<int>(b >> 22); }
constexpr int FirstOf(std::uint32_t b) { return static_cast<int>((b >> 11) & 0x7FF); }
constexpr int LastOf(std::uint32_t b) { return static_cast<int>(b & 0x7FF); }

int EarliestFirst(const Choice& c, std::span<const MeetingSpan> more) {
  int first = c.First;
  for (const MeetingSpan& m : more) first = std::min<int>(first, m.First);
  return first;
}

template <typename N>
Outcome SweepMeetings(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight,
                      std::size_t maxStates, const StopCheck& stop, ScheduleCounts& out) {
  const std::optional<Timeline> line = TimelineOf(
      space, [&](int k, std::size_t i) { return EarliestFirst(space.Choices(k)[i], space.MoreMeetings(k, i)); });
  if (!line) {
    out = {};
    return Outcome::Done;
  }
  const std::vector<Event>& events = line->events;
  const std::uint64_t mandatory = line->mandatory;

  std::unordered_map<MeetingState, N, MeetingStateHash> states, next;
  states.emplace(MeetingState{}, N::Of(1, 1));
  std::vector<std::pair<MeetingState, N>> taken;
  std::vector<std::uint32_t> mine;
  std::size_t steps = 0;
  const auto poll = [&] { return ++steps % StepsPerPoll != 0 || !StopNow(stop); };

  for (std::size_t e = 0; e < events.size();) {
    const int t = events[e].first;
    const std::uint64_t kept = KeptFrom(*line, t);
    const bool polled = KeepAhead(states, next, DueBy(*line, t), poll, [&](const MeetingState& s) {
      MeetingState ahead{s.used & kept, {}};
      for (std::uint32_t b : s.busy)
        if (LastOf(b) >= t) ahead.busy.push_back(b);
      return ahead;
    });
    if (!polled) return Outcome::Stopped;
    std::swap(states, next);
    for (; e < events.size() && events[e].first == t; ++e) {
      const Event& ev = events[e];
      const Choice& c = space.Choices(ev.klass)[ev.choice];
      const std::uint64_t bit = std::uint64_t{1} << ev.klass;
      const std::uint32_t w = weight[static_cast<std::size_t>(ev.klass)][ev.choice];
      mine.clear();
      ForEachMeeting(c, space.MoreMeetings(ev.klass, ev.choice), [&](const MeetingSpan& m) {
        for (unsigned days = m.Days; days != 0; days &= days - 1)
          mine.push_back(Packed(std::countr_zero(days), m.First, m.Last));
      });
      taken.clear();
      for (const auto& [s, count] : states) {
        if (!poll()) return Outcome::Stopped;
        if (s.used & bit) continue;
        const std::vector<std::uint32_t>& busy = s.busy;
        const bool fits = std::none_of(mine.begin(), mine.end(), [&](std::uint32_t a) {
          return std::any_of(busy.begin(), busy.end(), [&](std::uint32_t b) {
            return DayOf(a) == DayOf(b) && FirstOf(a) <= LastOf(b) && FirstOf(b) <= LastOf(a);
          });
        });
        if (!fits) continue;
        MeetingState with{s.used | bit, s.busy};
        with.busy.insert(with.busy.end(), mine.begin(), mine.end());
        std::sort(with.busy.begin(), with.busy.end());
        N part{};
        part.AddTimes(count, w);
        taken.emplace_back(std::move(with), std::move(part));
      }
      for (auto& [s, count] : taken) states[s].AddTimes(count, 1);
      if (states.size() > maxStates) return Outcome::GaveUp;
    }
  }
  out = TotalOf<N>(states, mandatory);
  return Outcome::Done;
}

}  // namespace

std::optional<ScheduleCounts> SweepCount(const SearchSpace& space,
                                         const std::vector<std::vector<std::uint32_t>>& weight, std::size_t maxStates,
                                         const StopCheck& stop) {
  // A state knows nothing of links: a linked set is counted otherwise.
  if (space.ClassCount() > 64 || space.HasLinks()) return std::nullopt;
  if (space.Empty()) return ScheduleCounts{};
  ScheduleCounts out;
  Outcome outcome = Outcome::Done;
  const bool more = space.HasMoreMeetings();
  // A state that keeps the meetings ahead of it is larger and seldom shared
  // (a section's meeting on another day at another time stays in it from
  // its first meeting on): where they multiply the count is better left
  // early to the caller's other way.
  const std::size_t meetingStates = std::max<std::size_t>(maxStates / MeetingStateShare, 1);
  try {
    outcome = more ? SweepMeetings<Counts64>(space, weight, meetingStates, stop, out)
                   : Sweep<Counts64>(space, weight, maxStates, stop, out);
  } catch (const CountOverflow&) {
    outcome = more ? SweepMeetings<ExactCounts>(space, weight, meetingStates, stop, out)
                   : Sweep<ExactCounts>(space, weight, maxStates, stop, out);
  }
  if (outcome != Outcome::Done) return std::nullopt;
  return out;
}

std::vector<std::vector<std::uint32_t>> UnitWeights(const SearchSpace& space) {
  std::vector<std::vector<std::uint32_t>> w;
  for (int k = 0; k < space.ClassCount(); ++k) w.emplace_back(space.Choices(k).size(), 1u);
  return w;
}
