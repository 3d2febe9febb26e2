#pragma once
#include <cstdint>

#include "console/Console.h"
#include "preferences/DisplaySettings.h"

// The "*** SETTINGS ***" screen: changes the settings in place until 0.
void SettingsScreen(Console& con, DisplaySettings& settings);

// 0 -> 1 -> 2 -> 0; any larger value becomes 0.
void CycleChoice(std::uint8_t& choice);
// 80x25 -> 80x43 -> 80x50 -> BW -> 80x25 on an EGA or VGA; 80x25 <-> BW on
// anything else. Unknown codes stay as they are.
void NextScreenMode(Console& con, std::int16_t& code);
// The two time prompts from row 20, then a cleared screen.
void AskGraphRange(Console& con, ClockTime& start, ClockTime& end);
