#include "formats/ScheduleCsv.h"

#include "base/Cp437.h"
#include "exchange/ClassCsv.h"
#include "formats/RatingReasons.h"

namespace {

// The "also" field of a ranked entry's class: the section numbers of the
// sections equal to the chosen one, separated by ";" (as in the with
// column), quoted when they hold a comma, a quote or blanks at an edge.
std::string AlsoField(const ClassTable& table, const RankedTimetable& entry, int k) {
  const auto c = static_cast<std::size_t>(k - 1);
  if (c >= entry.Alternatives.size()) return "";
  std::string numbers;
  for (const std::uint16_t a : entry.Alternatives[c])
    numbers += (numbers.empty() ? "" : ";") + Cp437ToUtf8(table.Classes[c].Sections[a].SectionNumber);
  const bool plain = numbers.find_first_of(",\"") == std::string::npos && !numbers.starts_with(' ') &&
                     !numbers.ends_with(' ');
  if (plain) return numbers;
  std::string quoted = "\"";
  for (const char ch : numbers) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

}  // namespace

std::string SchedulesAsCsv(const ScheduleSelection& f, std::size_t shown) {
  std::string text = "number,rating,total_credits," + std::string(ClassCsvColumns[0]);
  for (std::size_t c = 1; c < ClassCsvColumns.size(); ++c) text += "," + std::string(ClassCsvColumns[c]);
  // A ranking's rows end in the equal sections an entry stands for.
  text += f.Ranked ? ",also\n" : "\n";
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
        if (f.Ranked) text.insert(text.size() - 1, "," + AlsoField(f.Classes, f.Ranked->Best[i], k));
      }
      any = true;
    }
    // A schedule that takes no section.
    if (!any) text += lead + std::string(ClassCsvColumns.size() - 1 + (f.Ranked ? 1 : 0), ',') + "\n";
  }
  return text;
}
