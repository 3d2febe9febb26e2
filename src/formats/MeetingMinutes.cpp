/*
 * Puts a single meeting through the same SectionMinutes that serves whole sections, then gathers
 * one day's ranges into sorted, disjoint intervals.
 */
#include "formats/MeetingMinutes.h"

#include <algorithm>

MinuteRange MinutesOfMeeting(const MeetingRecord& meeting) {
  SectionRecord times;
  times.StartTime = meeting.StartTime;
  times.EndTime = meeting.EndTime;
  return SectionMinutes(times);
}

std::vector<std::pair<int, int>> SectionIntervalsOnDay(const SectionRecord& section, int d) {
  std::vector<std::pair<int, int>> on;
  for (const MeetingRecord& m : MeetingsOf(section)) {
    if (((m.Days >> d) & 1u) == 0) continue;
    const MinuteRange r = MinutesOfMeeting(m);
    // An end before its start gives an empty interval.
    on.emplace_back(r.First, std::max(r.First, r.Last));
  }
  std::sort(on.begin(), on.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& [a, b] : on) {
    // Touching intervals join too: 600-650 and 650-700 become 600-700.
    if (!merged.empty() && a <= merged.back().second)
      merged.back().second = std::max(merged.back().second, b);
    else
      merged.emplace_back(a, b);
  }
  return merged;
}
