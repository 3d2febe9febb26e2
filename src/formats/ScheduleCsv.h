#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "formats/ScheduleSelection.h"

// The first `shown` schedules as CSV: one row per meeting of each chosen
// section (one for a section that meets at one time), with the schedule's
// number, rating (empty when not ranked) and total credits, then the class
// and section columns of that meeting as the class CSV writes them. A
// ranking adds the column "also": the section numbers of the sections of
// that class equal to the chosen one ("02;05"), empty when there are none.
std::string SchedulesAsCsv(const ScheduleSelection& schedules, std::size_t shown);

// The same rows written schedule by schedule.
std::unique_ptr<ScheduleStream> ScheduleCsvStream(const ScheduleSelection& schedules, ScheduleStream::Sink sink);
