#include "formats/ScheduleText.h"

#include "base/Cp437.h"
#include "formats/RankingText.h"
#include "formats/ScheduleFormats.h"

std::string SchedulesAsText(const ScheduleSelection& f, std::size_t shown) {
  StringOutput text;
  if (f.Ranked) {
    for (const std::string& line : RankingHeadLines(*f.Ranked)) text.WriteLine(line);
    for (const std::string& line : FilterLines(f.Filters)) text.WriteLine(line);
    text.WriteLine();
  }
  for (std::size_t i = 0; i < shown; ++i) {
    if (f.Ranked) {
      const RankedTimetable& e = f.Ranked->Best[i];
      text.WriteLine(RankedHeading(i + 1, f.Ranked->Timetables, e.Rating, TiedWith(*f.Ranked, i)));
      WriteScheduleList(text, f.List[i], f.Classes);
      for (const std::string& line : AlsoLines(f.Classes, e)) text.WriteLine(line);
    } else {
      text.WriteLine(ScheduleHeading(i + 1, f.Count));
      WriteScheduleList(text, f.List[i], f.Classes);
    }
  }
  return Cp437ToUtf8(text.Text());
}
