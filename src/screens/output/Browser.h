#pragma once
#include <chrono>
#include <cstdint>

#include "console/Console.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"
#include "screens/output/OpenOutput.h"

// Writes every schedule of the list, numbered "of count", as a list, a
// timetable or both to the screen, the printer or a file. A list that holds
// fewer than count schedules (it stopped at its bound) goes on with the
// schedules after it, as the search finds them again. On the screen each
// schedule waits for a key and Esc ends the browsing. Always leaves the
// console in 80x25 colour with the cursor hidden.
void BrowseSchedules(Console& con, ProgramState& st, const ScheduleList& list, std::uint64_t count, OutputMode mode,
                     Destination output);

// The part of the browsing after the destination is open: the announcement
// ("Printing...", "Creating file..." or the graphic text mode), the
// schedules, Finish, the return to 80x25 and, when the output failed, a line
// saying why and a key pause.
void WriteSchedules(Console& con, ProgramState& st, OutputDestination& out, const ScheduleList& list,
                    std::uint64_t count, OutputMode mode, Destination output);

// What the console shows once the destination is open: on the screen in
// the graphic mode the chosen text mode, else "Printing..." or "Creating file...".
void AnnounceOutput(Console& con, OutputDestination& out, OutputMode mode, Destination output, VideoMode screenMode);

// Back to 80x25 colour with the cursor hidden, the state every browse ends in.
void RestoreTextMode(Console& con);
// Completes the output and goes back to 80x25; when the output failed, a
// line saying why and a key pause.
void FinishOutput(Console& con, OutputDestination& out);

// Looks for Esc among the keys typed, at most once per interval, so a long
// file or print output costs no more than a glance at the keyboard now and
// then.
class EscWatch {
 public:
  explicit EscWatch(Console& con) : con_(con) {}
  bool Pressed();

 private:
  Console& con_;
  std::chrono::steady_clock::time_point last_{};
};

// Between two schedules of a file or print output: when Esc was typed, drops
// the output (an earlier file stays as it was, no temporary file is left,
// nothing is printed), goes back to 80x25, says so and waits for a key; true
// then. Never stops screen output, which reads its own keys.
bool StopOutputOnEsc(Console& con, OutputDestination& out, Destination output, EscWatch& esc);
