#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/ClassTable.h"

// The one set of record builders of the tests and benchmarks.

inline constexpr DaySet Mon = 0x01, Tue = 0x02, Wed = 0x04, Thu = 0x08, Fri = 0x10, Sat = 0x20, Sun = 0x40;

// A section from start to end on days; the number and the schedule text only
// where a test looks at them.
inline SectionRecord Section(ClockTime start, ClockTime end, DaySet days, std::string number = "1",
                             std::string text = {}) {
  SectionRecord s;
  s.SectionNumber = std::move(number);
  s.ScheduleText = std::move(text);
  s.StartTime = start;
  s.EndTime = end;
  s.Days = days;
  return s;
}

// What else a class holds, for the tests that look at it:
// Class("MA 1", {...}, {.Credits = 3, .Optional = true}).
struct ClassDetails {
  std::string Name = {};  // initialised, so that leaving it out of a designated initializer draws no warning
  std::int16_t Credits = 0;
  bool Optional = false;
};

inline ClassRecord Class(std::string code, std::vector<SectionRecord> sections, ClassDetails details = {}) {
  ClassRecord c;
  c.CourseCode = std::move(code);
  c.ClassName = std::move(details.Name);
  c.Credits = details.Credits;
  c.Optional = details.Optional ? 1 : 0;
  c.Sections = std::move(sections);
  return c;
}
