#include "formats/ScheduleCsv.h"

#include "exchange/ClassCsv.h"
#include "formats/RatingReasons.h"

namespace {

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
    Put(text + "\n");
  }

 protected:
  void Write(std::uint64_t number, ScheduleRecord schedule) override {
    const ScheduleSelection& f = Selection();
    const std::string lead = std::to_string(number) + "," +
                             (f.Ranked ? SignedRating(f.Ranked->Best[static_cast<std::size_t>(number - 1)].Rating) : "") +
                             "," + std::to_string(ScheduleCredits(f.Classes, schedule)) + ",";
    std::string text;
    bool any = false;
    for (int k = 1; k <= f.Classes.ClassCount(); ++k) {
      const SectionRecord* s = SectionOf(f.Classes, schedule, k);
      if (s == nullptr) continue;
      // One row per meeting: the section as if it met only then, in the
      // class CSV's columns.
      ClassTable& one = alone_[static_cast<std::size_t>(k - 1)];
      for (const MeetingRecord& m : MeetingsOf(*s)) {
        one.Classes.front().Sections = {{m.ScheduleText, s->SectionNumber, m.StartTime, m.EndTime, m.Days}};
        const std::string csv = EncodeClassCsv(one);
        text += lead + csv.substr(csv.find('\n') + 1);  // the row after the header
      }
      any = true;
    }
    if (!any) text += lead + std::string(ClassCsvColumns.size() - 1, ',') + "\n";  // a schedule that takes no section
    Put(text);
  }

 private:
  std::vector<ClassTable> alone_;
};

}  // namespace

std::unique_ptr<ScheduleStream> ScheduleCsvStream(const ScheduleSelection& f, ScheduleStream::Sink sink) {
  return std::make_unique<CsvStream>(f, std::move(sink));
}

std::string SchedulesAsCsv(const ScheduleSelection& f, std::size_t shown) {
  return StreamedText(ScheduleCsvStream, f, shown);
}
