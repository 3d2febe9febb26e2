#include "formats/ScheduleCsv.h"

#include "exchange/ClassCsv.h"
#include "formats/RatingReasons.h"

std::string SchedulesAsCsv(const ScheduleSelection& f, std::size_t shown) {
  std::string text = "number,rating,total_credits," + std::string(ClassCsvColumns[0]);
  for (std::size_t c = 1; c < ClassCsvColumns.size(); ++c) text += "," + std::string(ClassCsvColumns[c]);
  text += "\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string lead = std::to_string(i + 1) + "," + (f.Ranked ? SignedRating(f.Ranked->Best[i].Rating) : "") + "," +
                             std::to_string(ScheduleCredits(f.Classes, f.List[i])) + ",";
    bool any = false;
    for (int k = 1; k <= f.Classes.ClassCount(); ++k) {
      const SectionRecord* s = SectionOf(f.Classes, f.List[i], k);
      if (s == nullptr) continue;
      // One row per meeting: the section as if it met only then, in the
      // class CSV's columns.
      for (const MeetingRecord& m : MeetingsOf(*s)) {
        ClassTable one;
        one.Classes = {f.Classes.Class(k)};
        one.Classes.front().Sections = {{m.ScheduleText, s->SectionNumber, m.StartTime, m.EndTime, m.Days}};
        const std::string csv = EncodeClassCsv(one);
        text += lead + csv.substr(csv.find('\n') + 1);  // the row after the header
      }
      any = true;
    }
    if (!any) text += lead + std::string(ClassCsvColumns.size() - 1, ',') + "\n";  // a schedule that takes no section
  }
  return text;
}
