#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "enumeration/BigCount.h"
#include "enumeration/Schedule.h"
#include "enumeration/SearchSpace.h"

// Both counts of the compatible schedules of a search space: each one once
// (timetables, when the space holds one section per group of equal ones),
// and each weighed by weight[class][choice] (the schedules they stand for).
struct SweptCounts {
  BigCount Timetables;
  BigCount Schedules;
};

// Counts by a sweep over the day, not by walking the schedules: the choices
// are taken in the order of their first minute, and what a partial schedule
// leaves to the rest is only which classes it took and, per day, until when
// it is busy. Many partial schedules share that, so the count of a term of
// 10^13 schedules takes a moment. Gives up (nothing) when more than
// maxStates such states are alive at once, when a class set has more than
// 64 classes, or when keepGoing says stop (then *stopped is set).
std::optional<SweptCounts> SweepCount(const SearchSpace& space, const std::vector<std::vector<std::uint32_t>>& weight,
                                      std::size_t maxStates, const std::function<bool()>& keepGoing = {},
                                      bool* stopped = nullptr);
