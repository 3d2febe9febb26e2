#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/ClassTable.h"
#include "console/Console.h"
#include "enumeration/BigCount.h"
#include "enumeration/Schedule.h"
#include "preferences/Preferences.h"

// The most schedules one search keeps (at two bytes a class, at most 100 MB
// with 50 classes). A search that finds one more stops and keeps these.
inline constexpr std::size_t MaxKeptSchedules = 1'000'000;

struct EnumerationOutcome {
  std::uint64_t Found = 0;    // compatible schedules kept in the list
  bool LimitReached = false;  // stopped because the list reached its memory bound
  bool Stopped = false;       // stopped by the user (Esc)
  bool TooLarge = false;      // refused before the search: Refusal says why
  std::string Refusal;
  BigCount Tried;             // combinations tried (one dot each)
};

// Finds every compatible schedule of the table over the days 0..prefs.LastDay
// and appends them to list (reset first) in odometer order. Writes
// "Calculating all possible schedules", one dot per combination and the count
// line to the console. Esc stops the search; the schedules found are kept.
EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list);
// The same with another bound on the schedules kept.
EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list, std::size_t maxSchedules);

// The count line after the dots, without its line end (the refusal for a
// class set too large to search).
std::string CountLine(const EnumerationOutcome& outcome);

// A number of characters that leaves a window of the given size exactly as
// writing n of them one by one would: past a full window and one more row,
// only n modulo the width still matters.
std::uint64_t EquivalentRunLength(const BigCount& n, int windowWidth, int windowHeight);
