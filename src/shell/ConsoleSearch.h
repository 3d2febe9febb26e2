#pragma once
#include <cstddef>

#include "console/Console.h"
#include "search/Enumeration.h"

// The search's progress on the console: one dot per combination tried
// (written as a run that leaves the window as the single dots would).
class ConsoleSearchProgress : public SearchProgress {
 public:
  explicit ConsoleSearchProgress(Console& con) : con_(con) {}
  void Tried(const BigCount& combinations) override;

 private:
  Console& con_;
};

// Presents the console and says whether Esc is among the keys typed
// meanwhile (the others are dropped): the stop of a long computation.
bool EscTyped(Console& con);

// The same at most every 25 ms (for work that polls more often), else no
// stop.
StopCheck StopOnEsc(Console& con);

// The search as the screens run it: "Calculating all possible schedules",
// the dots, then the count line on a line of its own. Esc stops the search;
// the schedules found are kept. When more than maxSchedules (and than
// KeptScheduleLimit of the class count) are found, the list keeps the first
// so many and all of them are counted (AllFound;
// Esc stops that count too, and the count line is then that of the bound).
EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list, std::size_t maxSchedules = MaxKeptSchedules);
