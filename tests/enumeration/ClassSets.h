#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "catalogue/ClassTable.h"
#include "catalogue/ClockTime.h"

// Builders for the class sets of the enumeration tests and benchmarks.
namespace classsets {

inline constexpr DaySet Mon = 0x01, Tue = 0x02, Wed = 0x04, Thu = 0x08, Fri = 0x10, Sat = 0x20, Sun = 0x40;

inline SectionRecord Section(ClockTime start, ClockTime end, DaySet days, std::string number = "1") {
  SectionRecord s;
  s.SectionNumber = std::move(number);
  s.StartTime = start;
  s.EndTime = end;
  s.Days = days;
  return s;
}

inline ClassRecord Class(std::string code, bool optional, std::vector<SectionRecord> sections) {
  ClassRecord c;
  c.CourseCode = std::move(code);
  c.Optional = optional ? 1 : 0;
  c.Sections = std::move(sections);
  return c;
}

// "C1", "C2", ... (appending sidesteps a false -Wrestrict of GCC 12 on "C" + s).
inline std::string Code(int k) {
  std::string code = "C";
  code += std::to_string(k);
  return code;
}


// classes x sections, every section of class k on Monday in its own hour, so
// every combination fits.
inline ClassTable AllCompatible(int classes, int sections) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s)
      list.push_back(Section(TimeAtMinute(k * 60), TimeAtMinute(k * 60 + 50), Mon, std::to_string(s + 1)));
    t.Classes.push_back(Class(Code(k + 1), false, std::move(list)));
  }
  return t;
}

struct RandomShape {
  int MaxClasses = 6;
  int MaxSections = 4;
  int FirstMinute = 7 * 60;
  int LastMinute = 20 * 60;
  int MinLength = 0;
  int MaxLength = 170;
  int MaxDays = 3;
  double OptionalShare = 0.3;
};

// A random class set: sections on random days at random times (some
// sharing boundary minutes, some of a single minute), some classes
// optional, some without sections.
inline ClassTable RandomClassSet(std::mt19937& rng, const RandomShape& shape) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  const int classes = pick(1, shape.MaxClasses);
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    const int sections = pick(0, 5) == 0 ? 0 : pick(1, shape.MaxSections);
    for (int s = 0; s < sections; ++s) {
      // Five-minute steps make shared boundary minutes common.
      const int start = shape.FirstMinute + 5 * pick(0, (shape.LastMinute - shape.FirstMinute) / 5);
      const int end = std::min(start + 5 * pick(shape.MinLength / 5, shape.MaxLength / 5), 23 * 60 + 59);
      DaySet days = 0;
      for (int d = pick(1, shape.MaxDays); d > 0; --d) days = static_cast<DaySet>(days | (1u << pick(0, 6)));
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(end), days, std::to_string(s + 1)));
    }
    t.Classes.push_back(
        Class(Code(k + 1), std::bernoulli_distribution(shape.OptionalShare)(rng), std::move(list)));
  }
  return t;
}

// classes x sections on weekdays: each section starts on the hour or the
// half hour between firstHour and lastHour, lasts minutes and meets on one
// to maxDays of Monday to Friday.
inline ClassTable RandomWeek(std::mt19937& rng, int classes, int sections, int firstHour, int lastHour, int minutes,
                             int maxDays) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const int start = 60 * pick(firstHour, lastHour) + 30 * pick(0, 1);
      DaySet days = 0;
      for (int d = pick(1, maxDays); d > 0; --d) days = static_cast<DaySet>(days | (1u << pick(0, 4)));
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + minutes), days, std::to_string(s + 1)));
    }
    t.Classes.push_back(Class(Code(k + 1), false, std::move(list)));
  }
  return t;
}

}  // namespace classsets
