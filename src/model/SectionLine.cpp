/*
 * Builds the text that shows sections, their further meetings and their links. Rows with times all
 * go through Columns, so a meeting lines up under its section.
 */
#include "model/SectionLine.h"

#include "base/Text.h"
#include "model/ClockTime.h"

namespace {

std::string Columns(const std::string& number, const std::string& text, DaySet days, ClockTime start, ClockTime end) {
  return PadLeft(number, 4) + PadLeft(text, 10) + PadLeft(FormatDays(days), 5) + PadLeft(FormatTime(start), 10) + " -" +
         PadLeft(FormatTime(end), 9);
}

}  // namespace

// A section without set times must not reach Columns, where its 0 times would print as 12:00 AM.
std::string SectionColumns(const SectionRecord& s) {
  // No days and no times: "TBA" stands in the time columns.
  if (HasNoSetTimes(s))
    return PadLeft(s.SectionNumber, 4) + PadLeft(s.ScheduleText, 10) + PadLeft("", 5) + PadLeft("TBA", 10);
  return Columns(s.SectionNumber, s.ScheduleText, s.Days, s.StartTime, s.EndTime);
}

std::string MeetingColumns(const MeetingRecord& m) {
  return Columns({}, m.ScheduleText, m.Days, m.StartTime, m.EndTime);
}

std::string LinksText(const std::vector<SectionLink>& links, std::string_view sameClass, std::string_view otherClass) {
  std::string text;
  for (std::size_t i = 0; i < links.size(); ++i) {
    // Only the link just before is compared, so a course code that returns after another one is
    // written again.
    const bool sameAsBefore = i > 0 && links[i].CourseCode == links[i - 1].CourseCode;
    if (i > 0) text += sameAsBefore ? sameClass : otherClass;
    if (!sameAsBefore) text += links[i].CourseCode + "/";
    text += links[i].SectionNumber;
  }
  return text;
}
