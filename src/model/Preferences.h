#pragma once
#include <cstdint>
#include <string>

#include "model/ClassTable.h"

// What the user wants of a timetable beyond the absence of clashes. Weights
// run from -1.0 (rating 0) through 0.0 (rating 5, neutral) to 1.0 (rating
// 10). The member initialisers are the built-in defaults.
struct Preferences {
  double CompactWeight = 1.0;
  double EvenSpreadWeight = 1.0;
  ClockTime PreferredStart = 8.0;
  double StartBeforeWeight = 0.0;
  double StartAfterWeight = 0.0;
  double StartAtWeight = 0.0;
  ClockTime PreferredEnd = 17.0;
  double EndAtWeight = 1.0;
  double EndBeforeWeight = 1.0;
  double EndAfterWeight = -1.0;
  double ExactCreditsWeight = 1.0;
  double FewerCreditsWeight = 0.0;
  double MoreCreditsWeight = -1.0;
  std::int16_t OptimumCredits = 18;
  std::uint8_t EndAsSoonAsPossible = 1;
  DaySet MostHoursDays = 0x03;   // Monday and Tuesday
  DaySet LeastHoursDays = 0x18;  // Thursday and Friday
  std::uint8_t LastDay = 4;      // 4: Monday to Friday count; 6: the whole week
  SectionList WantedBreaks;
  friend bool operator==(const Preferences&, const Preferences&) = default;
};
