#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "model/Schedule.h"
#include "search/ranking/Ranking.h"

// The schedules of one class table that the command line writes: those in
// the order the search found them, or the first entries of their ranking.
struct ScheduleSelection {
  ClassTable Classes;
  ScheduleList List;              // the schedules to write, in order
  std::optional<Ranking> Ranked;  // with the ranking: its entries, ratings and counts
  std::uint64_t Count = 0;        // in the order found: how many were found
  bool Incomplete = false;        // in the order found: the search stopped before its end
  std::vector<std::string> Filters;  // the hard filters the schedules keep, in words (DescribeFilters)
  bool NoneKeepsFilters = false;     // the filters left no schedule: there is nothing to write
};

// The credits of the classes that take a section in the schedule.
int ScheduleCredits(const ClassTable& table, ScheduleRecord schedule);
