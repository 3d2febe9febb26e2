/*
 * Builds each piece of schedule text as CP437 in memory and passes it on as UTF-8. A ranking opens
 * with its head and filter lines; then each schedule gets a heading and a list. One ScheduleWriter
 * serves the whole stream, so a section's lines are made once and reused.
 */
#include "formats/ScheduleText.h"

#include "base/Cp437.h"
#include "formats/RankingText.h"
#include "formats/ScheduleFormats.h"

namespace {

class TextStream : public ScheduleStream {
 public:
  TextStream(const ScheduleSelection& f, Sink sink) : ScheduleStream(f, std::move(sink)), writer_(f.Classes) {}

  void Begin() override {
    const ScheduleSelection& f = Selection();
    // Without a ranking there is no opening piece, so the filters go unmentioned.
    if (!f.Ranked) return;
    for (const std::string& line : RankingHeadLines(*f.Ranked)) text_.WriteLine(line);
    for (const std::string& line : FilterLines(f.Filters)) text_.WriteLine(line);
    text_.WriteLine();
    Flush();
  }

 protected:
  void Write(std::uint64_t number, ScheduleRecord schedule) override {
    const ScheduleSelection& f = Selection();
    if (const RankedTimetable* entry = Entry()) {
      const RankedTimetable& e = *entry;
      const auto place = static_cast<std::size_t>(number);
      // Places count from 1 and TiedWith takes an index from 0: the first entry passes place 1 and
      // index 0.
      text_.WriteLine(RankedHeading(place, RankedOutOf(*f.Ranked), e.Rating, TiedWith(*f.Ranked, place - 1)));
      writer_.List(text_, schedule);
      for (const std::string& line : AlsoLines(f.Classes, e)) text_.WriteLine(line);
    } else {
      text_.WriteLine(ScheduleHeading(number, f.Count));
      writer_.List(text_, schedule);
    }
    Flush();
  }

 private:
  // Hands on the CP437 text of one piece in UTF-8.
  void Flush() {
    Put(Cp437ToUtf8(text_.Text()));
    // Without this the next Flush would send the same text again.
    text_.Clear();
  }

  ScheduleWriter writer_;
  StringOutput text_;
};

}  // namespace

std::unique_ptr<ScheduleStream> ScheduleTextStream(const ScheduleSelection& f, ScheduleStream::Sink sink) {
  return std::make_unique<TextStream>(f, std::move(sink));
}
