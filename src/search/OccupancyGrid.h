#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "model/ClassTable.h"

inline constexpr int GridDays = DaysInWeek;
inline constexpr int GridMinutes = 1441;  // minute 0 to 1439, and one spare cell 1440

// The week as one byte per minute, day after day (Monday = row 0): 0 free,
// 1 occupied. A combination of sections fits when placing them one after
// another never meets an occupied cell.
struct OccupancyGrid {
  std::array<std::uint8_t, GridDays * GridMinutes> Cells{};

  std::span<std::uint8_t, GridMinutes> Row(int day) {
    return std::span<std::uint8_t, GridMinutes>(Cells.data() + day * GridMinutes, GridMinutes);
  }
};

// The minutes a section occupies on each of its days, both ends included.
// Last may lie before First; the first minute is taken all the same. Both are
// kept inside the row, so a damaged time can never reach outside the grid.
struct MinuteRange {
  int First = 0;
  int Last = 0;
};
MinuteRange SectionMinutes(const SectionRecord& section);
MinuteRange MeetingMinutes(const MeetingRecord& meeting);

void ClearGrid(OccupancyGrid& grid);
// Marks the section's minutes on one day row; false when an occupied minute
// was met (the scan stops there, earlier minutes stay marked).
bool PlaceSectionOnDay(std::span<std::uint8_t, GridMinutes> row, const SectionRecord& section);
// Places the section on every day of its days, Monday to Sunday, stopping
// at the first clash; a section that meets more than once fits only when
// none of its meetings meets an occupied minute (its own meetings do not
// clash with each other), and is then placed whole. A null section (no
// section taken) always fits.
bool PlaceSection(OccupancyGrid& grid, const SectionRecord* section);
