/*
 * Tests whether sections fit together by marking their minutes in a byte-per-minute week. Times
 * are first clamped to the row, then each minute is checked and set, so the grid carries the state
 * from one placement to the next.
 */
#include "search/OccupancyGrid.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/ClockTime.h"

namespace {

// A section's first meeting and its further ones hold their times alike.
template <typename Times>
MinuteRange ClampedMinutes(const Times& t) {
  return {std::clamp(MinuteIndex(t.StartTime), 0, GridMinutes - 1),
          std::clamp(MinuteIndex(t.EndTime), 0, GridMinutes - 1)};
}

}  // namespace

MinuteRange SectionMinutes(const SectionRecord& section) { return ClampedMinutes(section); }

MinuteRange MeetingMinutes(const MeetingRecord& meeting) { return ClampedMinutes(meeting); }

void ClearGrid(OccupancyGrid& grid) { grid.Cells.fill(0); }

bool PlaceSectionOnDay(std::span<std::uint8_t, GridMinutes> row, const SectionRecord& section) {
  const MinuteRange range = SectionMinutes(section);
  int m = range.First;
  // Testing after the body marks the first minute even for a reversed range: 600 to 590 takes only
  // minute 600.
  do {
    auto& cell = row[static_cast<std::size_t>(m)];
    if (cell != 0) return false;
    cell = 1;
    ++m;
  } while (m <= range.Last);
  return true;
}

bool PlaceSection(OccupancyGrid& grid, const SectionRecord* section) {
  if (section == nullptr) return true;
  if (section->MoreMeetings.empty()) {
    for (int d = 0; d < GridDays; ++d) {
      // Marks set before a clash stay, including those of earlier days, so a failed grid needs
      // restoring before reuse.
      if ((section->Days & (1u << d)) != 0 && !PlaceSectionOnDay(grid.Row(d), *section)) return false;
    }
    return true;
  }
  std::vector<std::pair<DaySet, MinuteRange>> meetings;
  meetings.emplace_back(section->Days, SectionMinutes(*section));
  for (const MeetingRecord& m : section->MoreMeetings) meetings.emplace_back(m.Days, MeetingMinutes(m));
  // The m == range.First test lets a reversed range still visit its first minute.
  const auto each = [&](auto&& cell) {
    for (const auto& [days, range] : meetings)
      for (int d = 0; d < GridDays; ++d)
        if ((days & (1u << d)) != 0)
          for (int m = range.First; m == range.First || m <= range.Last; ++m)
            if (!cell(grid.Row(d)[static_cast<std::size_t>(m)])) return false;
    return true;
  };
  // Checking everything before marking lets the section's own meetings overlap and leaves the grid
  // unchanged on failure.
  if (!each([](std::uint8_t c) { return c == 0; })) return false;
  // The assignment yields 1, so this walk never stops early.
  each([](std::uint8_t& c) { return (c = 1) != 0; });
  return true;
}
