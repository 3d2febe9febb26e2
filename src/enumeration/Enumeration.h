#pragma once
#include <cstdint>

#include "catalogue/ClassTable.h"
#include "console/Console.h"
#include "enumeration/Schedule.h"
#include "preferences/Preferences.h"

struct EnumerationOutcome {
  std::uint64_t Found = 0;    // compatible schedules kept in the list
  bool LimitReached = false;  // stopped because the list reached its memory bound
  bool Stopped = false;       // stopped by the user (Esc)
};

// Finds every compatible schedule of the table over the days 0..prefs.LastDay
// and appends them to list (reset first) in odometer order. Writes
// "Calculating all possible schedules", one dot per combination and the count
// line to the console.
EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list);
