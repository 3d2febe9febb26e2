#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "formats/ScheduleSelection.h"

// The first `shown` schedules in UTF-8 as SCHEDULE.TXT holds them in list
// mode: the headings of "[1]", or those of the ranking (and its filters)
// with the alternatives of each entry.
std::string SchedulesAsText(const ScheduleSelection& schedules, std::size_t shown);

// The same text written schedule by schedule.
std::unique_ptr<ScheduleStream> ScheduleTextStream(const ScheduleSelection& schedules, ScheduleStream::Sink sink);
