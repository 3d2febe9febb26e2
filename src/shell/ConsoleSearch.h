#pragma once
#include <cstddef>

#include "console/Console.h"
#include "search/Enumeration.h"

// The search's progress on the console: one dot per combination tried
// (written as a run that leaves the window as the single dots would), and a
// stop when Esc is among the keys typed meanwhile.
class ConsoleSearchProgress : public SearchProgress {
 public:
  explicit ConsoleSearchProgress(Console& con) : con_(con) {}
  void Tried(const BigCount& combinations) override;
  bool StopRequested() override;

 private:
  Console& con_;
};

// The search as the screens run it: "Calculating all possible schedules",
// the dots, then the count line on a line of its own. Esc stops the search;
// the schedules found are kept.
EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list, std::size_t maxSchedules = MaxKeptSchedules);
