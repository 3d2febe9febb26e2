#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/ScheduleCounts.h"
#include "search/SearchSpace.h"
#include "search/ranking/Poller.h"

namespace ranking {

// The counting memo (and the plain walk's memo of dead states) stops
// growing at about this many bytes; later states are counted without it.
inline constexpr std::size_t MaxMemoBytes = 64u << 20;

// Both counts, each way while it stays quick: the memoised walk (quick when
// the schedules are few or the choices left to the later classes repeat),
// then the sweeps over the day, by tables of class sets (quick while about
// 20 classes or fewer are open at once, however many schedules: electives of
// 10^15) and by states (quick when the classes are few), then the walk to
// its end (Esc stops it).
// Without timetablesToo the count of the timetables may be left out (0),
// which can halve the work.
ScheduleCounts CountEvery(SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight, Poller& poll,
                          bool timetablesToo = true);


}  // namespace ranking
