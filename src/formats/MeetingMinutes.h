#pragma once
#include <utility>
#include <vector>

#include "model/ClassTable.h"
#include "search/OccupancyGrid.h"

// The minutes of a meeting as the search places those of a section.
MinuteRange MinutesOfMeeting(const MeetingRecord& meeting);

// A section's meetings on day d as minute intervals (end = the later of the
// clamped start and end), merged where they overlap, in order: the time the
// rating counts on that day.
std::vector<std::pair<int, int>> SectionIntervalsOnDay(const SectionRecord& section, int d);
