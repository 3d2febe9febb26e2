#pragma once
#include <cstdint>

#include "console/Console.h"
#include "model/DisplaySettings.h"

// The "*** SETTINGS ***" screen: changes the settings in place until 0.
void SettingsScreen(Console& con, DisplaySettings& settings);

// Normal -> Graphic -> Both -> Normal, and Screen -> Printer -> File ->
// Screen; a value beyond the third becomes the first.
template <typename Choice>
void CycleChoice(Choice& choice) {
  const auto v = static_cast<std::uint8_t>(choice);
  choice = static_cast<Choice>(v < 2 ? v + 1 : 0);
}
// 80x25 -> 80x43 -> 80x50 -> BW -> 80x25 on an EGA or VGA; 80x25 <-> BW on
// anything else. Unknown codes stay as they are.
void NextScreenMode(Console& con, VideoMode& mode);
// The two time prompts from row 20, then a cleared screen.
void AskGraphRange(Console& con, ClockTime& start, ClockTime& end);
