#pragma once
#include <cstdint>

#include "base/TextModes.h"
#include "model/ClassTable.h"

// What each schedule is shown as: the list, the timetable grid, or both.
enum class OutputMode : std::uint8_t { Normal = 0, Graphic = 1, Both = 2 };
// Where the schedules go.
enum class Destination : std::uint8_t { Screen = 0, Printer = 1, File = 2 };

// How the compatible schedules are shown; reset to these defaults at every start.
struct DisplaySettings {
  OutputMode Mode = OutputMode::Normal;
  Destination Output = Destination::Screen;
  VideoMode ScreenMode = VideoMode::Color80x25;
  ClockTime GraphStart = 8.0;  // 08:00 AM
  ClockTime GraphEnd = 17.0;   // 05:00 PM
};
