#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "formats/ScheduleSelection.h"

// The first `shown` schedules as one line of JSON: whether they are ranked,
// the counts, and per schedule its number, rating (when ranked), credits and
// the chosen sections with their class, texts, days and 24-hour times: the
// first meeting's in the section's own keys, and in "meetings" every meeting
// of the section (days, start, end and text), the first one included. A
// ranked entry's section that stands for equal ones of its class lists
// their section numbers in "also" (the "also:" lines of the text).
std::string SchedulesAsJson(const ScheduleSelection& schedules, std::size_t shown);

// The same JSON written schedule by schedule: the frame and the counts
// first, each schedule as it comes, and the closing of the list at the end.
std::unique_ptr<ScheduleStream> ScheduleJsonStream(const ScheduleSelection& schedules, ScheduleStream::Sink sink);
