#pragma once
#include <cstdint>

#include "search/BigCount.h"

// Both counts of a set of compatible schedules: each one once (timetables,
// when every section stands for its group of equal ones), and each weighed
// by what its choices stand for (the schedules behind them).
struct ScheduleCounts {
  BigCount Timetables;
  BigCount Schedules;
};

// Both counts as they are added up: in 64 bits first; an addition that would
// overflow throws CountOverflow, and the counting starts again with
// ExactCounts.
struct CountOverflow {};

struct Counts64 {
  std::uint64_t timetables = 0, schedules = 0;
  // Adds from, its schedules weighed by weight.
  void AddTimes(const Counts64& from, std::uint32_t weight) {
    std::uint64_t w = 0;
    if (__builtin_add_overflow(timetables, from.timetables, &timetables) ||
        __builtin_mul_overflow(from.schedules, static_cast<std::uint64_t>(weight), &w) ||
        __builtin_add_overflow(schedules, w, &schedules))
      throw CountOverflow{};
  }
  static Counts64 Of(std::uint64_t timetables, std::uint64_t schedules) { return {timetables, schedules}; }
  ScheduleCounts Exact() const { return {BigCount(timetables), BigCount(schedules)}; }
};

struct ExactCounts {
  BigCount timetables, schedules;
  void AddTimes(const ExactCounts& from, std::uint32_t weight) {
    timetables += from.timetables;
    BigCount w = from.schedules;
    w.MultiplyBy(weight);
    schedules += w;
  }
  static ExactCounts Of(std::uint64_t timetables, std::uint64_t schedules) {
    return {BigCount(timetables), BigCount(schedules)};
  }
  ScheduleCounts Exact() const { return {timetables, schedules}; }
};
