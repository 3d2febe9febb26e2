#pragma once
#include <cstdint>

#include "catalogue/ClassTable.h"

// How the compatible schedules are shown; reset to these defaults at every start.
struct DisplaySettings {
  std::uint8_t Mode = 0;          // 0 Normal (list), 1 Graphic (timetable), 2 Both
  std::uint8_t Output = 0;        // 0 Screen, 1 Printer, 2 File
  std::int16_t ScreenMode = 3;    // 2 BW, 3 80x25, 299 80x43, 306 80x50
  ClockTime GraphStart = 8.0;     // 08:00 AM
  ClockTime GraphEnd = 17.0;      // 05:00 PM
};
