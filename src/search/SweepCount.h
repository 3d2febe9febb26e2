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

// The same counts by a sweep that keeps, for each week of busy days it has
// seen, a table of the counts of every set of the classes it may have taken
// so far (those with choices both behind and ahead): far faster than the
// states one by one when most such sets are alive, as with many optional
// classes spread over the day. Where no section joins some days to the
// others (Monday, Wednesday and Friday apart from Tuesday and Thursday), it
// may take one group of days after the other, when that looks less work:
// its weeks are then those of one group. Gives up (nothing) when the tables would
// pass maxBytes, when a count passes 128 bits, when a section meets more
// than once, when a class set has more than 64 classes or has links, or
// when stop says stop. Without timetablesToo the count of the timetables is
// left out (0) when it would take a sweep of its own.
std::optional<ScheduleCounts> TableSweepCount(const SearchSpace& space,
                                              const std::vector<std::vector<std::uint32_t>>& weight,
                                              std::size_t maxBytes, const StopCheck& stop = {},
                                              bool timetablesToo = true);

// Every choice weighed 1: the counts of timetables.
std::vector<std::vector<std::uint32_t>> UnitWeights(const SearchSpace& space);
