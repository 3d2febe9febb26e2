#pragma once
#include <cstdint>

#include "console/Console.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"

void ProcessingCenter(Console& con, ProgramState& st);

// The processing center's "show all" request: finds the compatible schedules
// when the list is still empty (with the progress dots, the count and a key
// pause), then browses them when there are any. The list and the count stay
// with the caller for later requests.
void ShowAllSchedules(Console& con, ProgramState& st, ScheduleList& list, OutputMode mode, Destination output,
                      std::uint64_t& count);
