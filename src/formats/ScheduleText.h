#pragma once
#include <memory>

#include "formats/ScheduleSelection.h"

// The schedules in UTF-8 as SCHEDULE.TXT holds them in list mode, written
// schedule by schedule: the headings of "[1]", or those of the ranking (and
// its filters) with the alternatives of each entry.
std::unique_ptr<ScheduleStream> ScheduleTextStream(const ScheduleSelection& schedules, ScheduleStream::Sink sink);
