#pragma once
#include <cstdint>

#include "console/Console.h"
#include "enumeration/Schedule.h"
#include "output/OpenOutput.h"
#include "shell/ProgramState.h"

// Writes every schedule of the list, numbered "of count", as a list (mode 0),
// a timetable (1) or both (2) to the screen (output 0), the printer (1) or a
// file (2). On the screen each schedule waits for a key and Esc ends the
// browsing. Always leaves the console in 80x25 colour with the cursor hidden.
void BrowseSchedules(Console& con, ProgramState& st, const ScheduleList& list, std::uint64_t count, std::uint8_t mode,
                     std::uint8_t output);

// The part of the browsing after the destination is open: the announcement
// ("Printing...", "Creating file..." or the graphic text mode), the
// schedules, Finish, the return to 80x25 and, when the output failed, a line
// saying why and a key pause.
void WriteSchedules(Console& con, ProgramState& st, OutputDestination& out, const ScheduleList& list,
                    std::uint64_t count, std::uint8_t mode, std::uint8_t output);

// What the console shows once the destination is open: on the screen in
// mode 1 the graphic text mode, else "Printing..." or "Creating file...".
void AnnounceOutput(Console& con, OutputDestination& out, std::uint8_t mode, std::uint8_t output,
                    std::int16_t screenMode);
// Back to 80x25 colour with the cursor hidden, the state every browse ends in.
void RestoreTextMode(Console& con);
