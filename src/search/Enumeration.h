#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/ClassTable.h"
#include "model/Preferences.h"
#include "model/Schedule.h"
#include "search/BigCount.h"
#include "search/StopCheck.h"

// The most schedules one search keeps (at two bytes a class, at most 100 MB
// with 50 classes). A search that finds one more stops and keeps these.
inline constexpr std::size_t MaxKeptSchedules = 1'000'000;
// The screens keep at most so many bytes of them: with more than 33 classes
// fewer than MaxKeptSchedules, so that a search of many classes stays well
// under 100 MB (they walk the search again past what is kept).
inline constexpr std::size_t MaxKeptScheduleBytes = std::size_t{64} << 20;
// The most schedules of so many classes one search keeps.
inline std::size_t KeptScheduleLimit(int classCount) {
  const std::size_t record = 2 * static_cast<std::size_t>(classCount > 0 ? classCount : 1);
  return std::min(MaxKeptSchedules, MaxKeptScheduleBytes / record);
}

struct EnumerationOutcome {
  std::uint64_t Found = 0;    // compatible schedules kept in the list (taken by the sink)
  bool LimitReached = false;  // stopped because the list reached its memory bound (the sink took no more)
  bool Stopped = false;       // stopped by the user (Esc)
  bool TooLarge = false;      // refused before the search: Refusal says why
  std::string Refusal;
  BigCount Tried;         // combinations tried (one dot each)
  BigCount Combinations;  // every combination of the set (the dots of a whole search)
  // Every compatible schedule, counted apart when the list stopped at its
  // bound: the count line then gives it.
  std::optional<BigCount> AllFound;
};

// What a running search tells its caller. The screen side implements it
// (dots on the console); the search itself knows nothing of the console.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  // So many more combinations have been tried since the last call.
  virtual void Tried(const BigCount& combinations) = 0;
};

// Where a search hands each compatible schedule the moment it finds it, in
// odometer order. The record is valid only during the call. Take returns
// false to stop the search there (that schedule not taken). Expect is told
// once, before the first schedule, how many there can be at most.
class ScheduleSink {
 public:
  virtual ~ScheduleSink() = default;
  virtual bool Take(ScheduleRecord schedule) = 0;
  virtual void Expect(const BigCount& /*atMost*/) {}
};

// Finds every compatible schedule of the table and appends them to list
// (reset first) in odometer order, keeping at most maxSchedules. Every
// meeting of every section counts, on every day of the week, whatever days
// prefs considers for the rating and the timetable; a section with links is
// taken only with one of the sections it names. Every combination is
// reported to progress as tried. stop is asked every so many steps, at most
// once per poll interval, after the combinations tried so far have been
// reported; when it says stop, the schedules found are kept.
EnumerationOutcome FindCompatibleSchedules(const ClassTable& table, const Preferences& prefs, ScheduleList& list,
                                           SearchProgress& progress, std::size_t maxSchedules = MaxKeptSchedules,
                                           const StopCheck& stop = {});

// The same search handing each schedule to sink instead of keeping it; the
// schedules, their order, the combinations tried and the stops are those of
// the list form. Found counts the schedules the sink took, and LimitReached
// says that it refused one.
EnumerationOutcome FindCompatibleSchedules(const ClassTable& table, const Preferences& prefs, ScheduleSink& sink,
                                           SearchProgress& progress, const StopCheck& stop = {});

// The count line after the dots, without its line end (the refusal for a
// class set too large to search). Past the bound of the list, the count of
// AllFound when there is one.
std::string CountLine(const EnumerationOutcome& outcome);

// A number of characters that leaves a window of the given size exactly as
// writing n of them one by one would: past a full window and one more row,
// only n modulo the width still matters.
std::uint64_t EquivalentRunLength(const BigCount& n, int windowWidth, int windowHeight);
