#include "model/SectionLine.h"

#include "model/ClockTime.h"
#include "base/Text.h"

std::string SectionColumns(const SectionRecord& s) {
  return PadLeft(s.SectionNumber, 4) + PadLeft(s.ScheduleText, 10) + PadLeft(FormatDays(s.Days), 5) +
         PadLeft(FormatTime(s.StartTime), 10) + " -" + PadLeft(FormatTime(s.EndTime), 9);
}
