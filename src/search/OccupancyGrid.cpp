#include "search/OccupancyGrid.h"

#include <algorithm>

#include "model/ClockTime.h"

MinuteRange SectionMinutes(const SectionRecord& section) {
  return {std::clamp(MinuteIndex(section.StartTime), 0, GridMinutes - 1),
          std::clamp(MinuteIndex(section.EndTime), 0, GridMinutes - 1)};
}

void ClearGrid(OccupancyGrid& grid) { grid.Cells.fill(0); }

bool PlaceSectionOnDay(std::span<std::uint8_t, GridMinutes> row, const SectionRecord& section) {
  const MinuteRange range = SectionMinutes(section);
  int m = range.First;
  do {
    auto& cell = row[static_cast<std::size_t>(m)];
    if (cell != 0) return false;
    cell = 1;
    ++m;
  } while (m <= range.Last);
  return true;
}

bool PlaceSection(OccupancyGrid& grid, const SectionRecord* section, int lastDay) {
  if (section == nullptr) return true;
  const int last = std::min(lastDay, GridDays - 1);
  for (int d = 0; d <= last; ++d) {
    if ((section->Days & (1u << d)) != 0 && !PlaceSectionOnDay(grid.Row(d), *section)) return false;
  }
  return true;
}
