#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ClassTable.h"

// Builders for the classes of the output tests.
inline SectionRecord Section(std::string number, std::string text, DaySet days, ClockTime start, ClockTime end) {
  SectionRecord s;
  s.SectionNumber = std::move(number);
  s.ScheduleText = std::move(text);
  s.Days = days;
  s.StartTime = start;
  s.EndTime = end;
  return s;
}

inline ClassRecord Class(std::string code, std::string name, std::int16_t credits,
                         std::vector<SectionRecord> sections) {
  ClassRecord c;
  c.CourseCode = std::move(code);
  c.ClassName = std::move(name);
  c.Credits = credits;
  c.Sections = std::move(sections);
  return c;
}
