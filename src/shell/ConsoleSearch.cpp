/*
 * Runs the schedule search with its progress drawn on the console and its stop request taken from
 * the keyboard.
 */
#include "shell/ConsoleSearch.h"

void ConsoleSearchProgress::Tried(const BigCount& combinations) {
  const TextScreen& screen = con_.Screen();
  con_.WriteRepeated('.', EquivalentRunLength(combinations, screen.WindowWidth(), screen.WindowHeight()));
}

bool ConsoleSearchProgress::StopRequested() {
  con_.Flush();
  // Keys queued ahead of Esc are read and dropped, so Esc still counts behind them; keys typed
  // after it stay queued.
  while (con_.KeyAvailable())
    if (con_.ReadBiosKey() == Key::Esc) return true;
  return false;
}

EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                           ScheduleList& list, std::size_t maxSchedules) {
  con.Write("Calculating all possible schedules");
  con.Flush();
  ConsoleSearchProgress progress(con);
  EnumerationOutcome outcome = FindCompatibleSchedules(table, prefs, list, progress, maxSchedules);
  con.WriteLine();
  con.WriteLine(CountLine(outcome));
  return outcome;
}
