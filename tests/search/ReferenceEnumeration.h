#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "console/Console.h"
#include "search/Enumeration.h"
#include "search/OccupancyGrid.h"

// The straightforward search that the product's pruned search must agree
// with: every combination in odometer order, one dot each, each tested from a
// cleared grid by placing its sections one after another.
namespace reference {

// The enumeration state of one class in the working copy.
struct Cursor {
  std::size_t Current = 0;  // index of the chosen section; Sections.size() means none
  std::uint8_t LeftOutPending = 1;
};

inline EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& prefs,
                                                  ScheduleList& list) {
  const int n = table.ClassCount();
  list.Reset(n);
  EnumerationOutcome outcome;
  con.Write("Calculating all possible schedules");
  con.Flush();
  const std::vector<ClassRecord> copy = table.Classes;
  std::vector<Cursor> cursor(static_cast<std::size_t>(n));
  auto grid = std::make_unique<OccupancyGrid>();
  auto section = [&](int k) -> const SectionRecord* {
    const auto& sections = copy[static_cast<std::size_t>(k - 1)].Sections;
    const std::size_t c = cursor[static_cast<std::size_t>(k - 1)].Current;
    return c < sections.size() ? &sections[c] : nullptr;
  };
  std::vector<std::uint16_t> schedule(static_cast<std::size_t>(n));
  int level = n;
  while (level > 0) {
    con.Write(".");
    con.Flush();
    outcome.Tried += 1;
    level = n;
    ClearGrid(*grid);
    bool fits = true;
    for (int i = 1; i <= n && fits; ++i) fits = PlaceSection(*grid, section(i), prefs.LastDay);
    if (fits) {
      for (int i = 1; i <= n; ++i) {
        const SectionRecord* s = section(i);
        schedule[static_cast<std::size_t>(i - 1)] =
            s ? static_cast<std::uint16_t>(cursor[static_cast<std::size_t>(i - 1)].Current) : NoSection;
      }
      list.Append(ScheduleRecord(schedule.data(), schedule.size()));
      ++outcome.Found;
    }
    // Advance the odometer from the fastest class, carrying to slower ones.
    while (level > 0) {
      const ClassRecord& cls = copy[static_cast<std::size_t>(level - 1)];
      Cursor& c = cursor[static_cast<std::size_t>(level - 1)];
      if (c.Current < cls.Sections.size()) ++c.Current;
      if (c.Current < cls.Sections.size()) break;
      if (cls.Optional == 1 && !cls.Sections.empty() && c.LeftOutPending == 1) {
        c.LeftOutPending = 0;
        break;
      }
      c.Current = 0;
      c.LeftOutPending = 1;
      --level;
    }
  }
  con.WriteLine();
  con.WriteLine(CountLine(outcome));
  return outcome;
}

}  // namespace reference
