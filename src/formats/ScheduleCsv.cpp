#include "formats/ScheduleCsv.h"

#include "base/Cp437.h"
#include "exchange/ClassCsv.h"
#include "formats/RatingReasons.h"
#include "formats/SectionTexts.h"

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
  const bool plain =
      numbers.find_first_of(",\"") == std::string::npos && !numbers.starts_with(' ') && !numbers.ends_with(' ');
  if (plain) return numbers;
  std::string quoted = "\"";
  for (const char ch : numbers) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

class CsvStream : public ScheduleStream {
 public:
  // Per class a table of that class alone without its sections, which each
  // row fills with one meeting (copying the class with every section for
  // each row cost a whole class list per row).
  CsvStream(const ScheduleSelection& f, Sink sink) : ScheduleStream(f, std::move(sink)) {
    for (const ClassRecord& c : f.Classes.Classes) {
      ClassTable& one = alone_.emplace_back();
      one.Classes.push_back(c);
      one.Classes.front().Sections.clear();
    }
  }

  void Begin() override {
    std::string text = "number,rating,total_credits," + std::string(ClassCsvColumns[0]);
    for (std::size_t c = 1; c < ClassCsvColumns.size(); ++c) text += "," + std::string(ClassCsvColumns[c]);
    // A ranking's rows end in the equal sections an entry stands for.
    Put(text + (Selection().Ranked ? ",also\n" : "\n"));
  }

 protected:
  void Write(std::uint64_t number, ScheduleRecord schedule) override {
    const ScheduleSelection& f = Selection();
    const RankedTimetable* entry = Entry();
    const std::string lead = std::to_string(number) + "," + (entry ? SignedRating(entry->Rating) : "") + "," +
                             std::to_string(ScheduleCredits(f.Classes, schedule)) + ",";
    std::string text;
    bool any = false;
    for (int k = 1; k <= f.Classes.ClassCount(); ++k) {
      const SectionRecord* s = SectionOf(f.Classes, schedule, k);
      if (s == nullptr) continue;
      const std::string also = entry ? "," + AlsoField(f.Classes, *entry, k) : "";
      for (const std::string& row : Rows(k, *s)) {
        text += lead + row;
        if (entry) text.insert(text.size() - 1, also);
      }
      any = true;
    }
    // A schedule that takes no section.
    if (!any) text += lead + std::string(ClassCsvColumns.size() - 1 + (entry ? 1 : 0), ',') + "\n";
    Put(text);
  }

 private:
  // The rows of a section after their lead: one per meeting, the section as
  // if it met only then, in the class CSV's columns; made once.
  const std::vector<std::string>& Rows(int k, const SectionRecord& s) {
    return rows_.Of(k, s, [&] {
      std::vector<std::string> rows;
      ClassTable& one = alone_[static_cast<std::size_t>(k - 1)];
      for (const MeetingRecord& m : MeetingsOf(s)) {
        one.Classes.front().Sections = {{m.ScheduleText, s.SectionNumber, m.StartTime, m.EndTime, m.Days}};
        const std::string csv = EncodeClassCsv(one);
        rows.push_back(csv.substr(csv.find('\n') + 1));  // the row after the header
      }
      return rows;
    });
  }

  std::vector<ClassTable> alone_;
  SectionTexts<std::vector<std::string>> rows_{Selection().Classes};
};

}  // namespace

std::unique_ptr<ScheduleStream> ScheduleCsvStream(const ScheduleSelection& f, ScheduleStream::Sink sink) {
  return std::make_unique<CsvStream>(f, std::move(sink));
}

std::string SchedulesAsCsv(const ScheduleSelection& f, std::size_t shown) {
  return StreamedText(ScheduleCsvStream, f, shown);
}
