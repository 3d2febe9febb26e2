#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "formats/ScheduleSelection.h"

// The first `shown` schedules as CSV: one row per meeting of each chosen
// section (one for a section that meets at one time), with the schedule's
// number, rating (empty when not ranked) and total credits, then the class
// and section columns of that meeting as the class CSV writes them.
std::string SchedulesAsCsv(const ScheduleSelection& schedules, std::size_t shown);

// The same rows written schedule by schedule.
std::unique_ptr<ScheduleStream> ScheduleCsvStream(const ScheduleSelection& schedules, ScheduleStream::Sink sink);
