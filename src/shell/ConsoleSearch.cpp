/*
 * Connects the schedule search to the console: dots for progress, Esc as the stop, and a closing
 * count line. The search and the count that may follow it poll the same keyboard check.
 */
#include "shell/ConsoleSearch.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "search/ranking/Ranking.h"

void ConsoleSearchProgress::Tried(const BigCount& combinations) {
  const TextScreen& screen = con_.Screen();
  con_.WriteRepeated('.', EquivalentRunLength(combinations, screen.WindowWidth(), screen.WindowHeight()));
}

bool EscTyped(Console& con) {
  con.Flush();
  // Reading ends at the first Esc, so keys typed after it stay in the queue.
  while (con.KeyAvailable())
    if (con.ReadBiosKey() == Key::Esc) return true;
  return false;
}

StopCheck StopOnEsc(Console& con) {
  // Shared by the copies of the returned check, so they keep to one 25 ms interval between them.
  auto last = std::make_shared<std::chrono::steady_clock::time_point>();
  return [&con, last] {
    const auto now = std::chrono::steady_clock::now();
    if (now - *last < std::chrono::milliseconds(25)) return false;
    *last = now;
    return EscTyped(con);
  };
}

EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list, std::size_t maxSchedules) {
  con.Write("Calculating all possible schedules");
  con.Flush();
  ConsoleSearchProgress progress(con);
  const std::size_t kept = std::min(maxSchedules, KeptScheduleLimit(table.ClassCount()));
  EnumerationOutcome outcome =
      FindCompatibleSchedules(table, prefs, list, progress, kept, [&con] { return EscTyped(con); });
  // Past the bound of the list the rest are counted, exactly and far faster
  // than walking them, and their combinations get their dots; the browser
  // walks to them again when it gets there.
  if (outcome.LimitReached) {
    const ScheduleCount all = CountCompatibleSchedules(table, prefs, [&con] { return EscTyped(con); });
    if (!all.Stopped) {
      outcome.AllFound = all.Schedules;
      BigCount rest = outcome.Combinations;
      // The dots and Tried are brought up to the full number: of 1,000 combinations with 300
      // tried, 700 more get dots and Tried becomes 1,000. A stopped count leaves the outcome as
      // the search gave it.
      rest -= outcome.Tried;
      if (!rest.IsZero()) progress.Tried(rest);
      outcome.Tried = outcome.Combinations;
    }
  }
  con.WriteLine();
  con.WriteLine(CountLine(outcome));
  return outcome;
}
