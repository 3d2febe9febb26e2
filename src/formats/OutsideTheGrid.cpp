/*
 * Puts into words what a drawn timetable leaves out. For each class it looks up the section the
 * schedule takes; one without set times gives a single line and its meetings are passed over,
 * while the others are checked meeting by meeting against the grid's hours and days.
 */
#include "formats/OutsideTheGrid.h"

#include <bit>

#include "model/ClockTime.h"

std::string NoSetTimesLine(const ClassRecord& cls, const SectionRecord& section) {
  return cls.CourseCode + " " + section.SectionNumber + " has no set times and is not in the timetable";
}

std::vector<std::string> NoSetTimesLines(ScheduleRecord schedule, const ClassTable& table) {
  std::vector<std::string> lines;
  for (int k = 1; k <= table.ClassCount(); ++k)
    if (const SectionRecord* s = SectionOf(table, schedule, k); s != nullptr && HasNoSetTimes(*s))
      lines.push_back(NoSetTimesLine(table.Class(k), *s));
  return lines;
}

std::vector<std::string> OutsideTheGridLines(ScheduleRecord schedule, const ClassTable& table, const Preferences& prefs,
                                             const DisplaySettings& display) {
  // The grid draws the whole week only when LastDay is exactly 6.
  const DaySet shown = DaysUpTo(prefs.LastDay == 6 ? 6 : 4);
  const int first = MinuteIndex(display.GraphStart);
  const int last = MinuteIndex(display.GraphEnd);
  std::vector<std::string> lines;
  for (int k = 1; k <= table.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(table, schedule, k);
    if (s == nullptr) continue;
    const std::string name = table.Class(k).CourseCode + " " + s->SectionNumber + " ";
    if (HasNoSetTimes(*s)) {
      lines.push_back(NoSetTimesLine(table.Class(k), *s));
      continue;
    }
    for (const MeetingRecord& m : MeetingsOf(*s)) {
      const std::string when = " " + FormatTime(m.StartTime) + " - " + FormatTime(m.EndTime);
      // Both edge minutes belong to the grid: with a start of 08:00 AM, a meeting that ends at
      // 08:00 AM is inside and one that ends at 07:59 AM is not.
      const bool outsideHours = MinuteIndex(m.EndTime) < first || MinuteIndex(m.StartTime) > last;
      const auto onShownDays = static_cast<DaySet>(m.Days & shown);
      // The mask keeps the seven day bits. A meeting on TH and SA under a Friday grid splits into
      // TH and SA, so it can give two lines if its hours are outside as well.
      const auto onOtherDays = static_cast<DaySet>(m.Days & ~shown & 0x7F);
      if (outsideHours && onShownDays != 0)
        lines.push_back(name + FormatDays(onShownDays) + when + " is outside the timetable's hours");
      if (onOtherDays != 0)
        lines.push_back(name + FormatDays(onOtherDays) + when + " is on " +
                        (std::popcount(static_cast<unsigned>(onOtherDays)) == 1 ? "a day" : "days") +
                        " the timetable does not show");
    }
  }
  return lines;
}
