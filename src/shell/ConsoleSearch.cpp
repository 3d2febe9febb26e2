#include "shell/ConsoleSearch.h"

#include <chrono>
#include <memory>

void ConsoleSearchProgress::Tried(const BigCount& combinations) {
  const TextScreen& screen = con_.Screen();
  con_.WriteRepeated('.', EquivalentRunLength(combinations, screen.WindowWidth(), screen.WindowHeight()));
}

bool EscTyped(Console& con) {
  con.Flush();
  while (con.KeyAvailable())
    if (con.ReadBiosKey() == Key::Esc) return true;
  return false;
}

StopCheck StopOnEsc(Console& con) {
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
  EnumerationOutcome outcome =
      FindCompatibleSchedules(table, prefs, list, progress, maxSchedules, [&con] { return EscTyped(con); });
  con.WriteLine();
  con.WriteLine(CountLine(outcome));
  return outcome;
}
