/*
 * Drives a ScheduleStream over the first schedules of a selection, Begin first and End last, and
 * can collect its output in one string.
 */
#include "formats/ScheduleSelection.h"

int ScheduleCredits(const ClassTable& table, ScheduleRecord schedule) {
  int total = 0;
  for (int k = 1; k <= table.ClassCount(); ++k)
    if (SectionOf(table, schedule, k) != nullptr) total += table.Class(k).Credits;
  return total;
}

void WriteSelection(ScheduleStream& stream, const ScheduleSelection& f, std::size_t shown) {
  stream.Begin();
  // Nothing here compares shown with the entries there are, so the caller must keep it within
  // them.
  for (std::size_t i = 0; i < shown; ++i) {
    if (f.Ranked) {
      stream.NextRanked(f.Ranked->EntryAt(i));
    } else {
      stream.Next(f.List[i]);
    }
  }
  stream.End();
}

std::string StreamedText(std::unique_ptr<ScheduleStream> (*make)(const ScheduleSelection&, ScheduleStream::Sink),
                         const ScheduleSelection& f, std::size_t shown) {
  std::string text;
  WriteSelection(*make(f, [&text](std::string_view utf8) { text += utf8; }), f, shown);
  return text;
}
