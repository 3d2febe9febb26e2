#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Schedule.h"
#include "search/ScheduleCounts.h"
#include "search/SearchSpace.h"

// Both counts of the compatible schedules of a search space, each choice
// weighed by weight[class][choice], by a sweep over the day, not by walking
// the schedules: the choices
// are taken in the order of their first minute, and what a partial schedule
// leaves to the rest is only which classes it took and, per day, until when
// it is busy. Many partial schedules share that, so the count of a term of
// 10^13 schedules takes a moment. Gives up (nothing) when more than
// maxStates such states are alive at once, when a class set has more than
// 64 classes or has links, or when stop says stop.
std::optional<ScheduleCounts> SweepCount(const SearchSpace& space,
                                         const std::vector<std::vector<std::uint32_t>>& weight, std::size_t maxStates,
                                         const StopCheck& stop = {});
