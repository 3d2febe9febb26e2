#include "formats/ScheduleJson.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/Cp437.h"
#include "formats/SectionTexts.h"
#include "model/ClockTime.h"

namespace {

using Json = nlohmann::ordered_json;  // keys in the order written

std::string Clock24(ClockTime t) {
  const int m = MinuteIndex(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", m / 60, m % 60);
  return buf;
}

Json MeetingJson(const MeetingRecord& m) {
  return Json{{"start", Clock24(m.StartTime)},
              {"end", Clock24(m.EndTime)},
              {"days", FormatDays(m.Days)},
              {"text", Cp437ToUtf8(m.ScheduleText)}};
}

// The section's first meeting stands in its own keys, as it always has;
// "meetings" lists every meeting, that first one included.
Json SectionJson(int k, const ClassRecord& c, const SectionRecord& s) {
  Json section = {{"class", k},
                  {"code", Cp437ToUtf8(c.CourseCode)},
                  {"name", Cp437ToUtf8(c.ClassName)},
                  {"credits", c.Credits},
                  {"section", Cp437ToUtf8(s.SectionNumber)}};
  const std::vector<MeetingRecord> meetings = MeetingsOf(s);
  section.update(MeetingJson(meetings.front()));
  Json& all = section["meetings"] = Json::array();
  for (const MeetingRecord& m : meetings) all.push_back(MeetingJson(m));
  return section;
}

// The sections as nlohmann-json writes their array: each section's object
// as SectionJson dumps it, and a ranked entry's section that stands for
// others of its class, equal to it, names them in "also" (their section
// numbers, in the class's order), the last key of its object. text(k, s):
// section s's dumped object.
template <typename SectionText>
void AppendSections(std::string& out, const ClassTable& t, ScheduleRecord schedule, const RankedTimetable* entry,
                    SectionText text) {
  out += '[';
  bool first = true;
  for (int k = 1; k <= t.ClassCount(); ++k) {
    const SectionRecord* s = SectionOf(t, schedule, k);
    if (s == nullptr) continue;
    if (!first) out += ',';
    first = false;
    const std::string& object = text(k, *s);
    const auto c = static_cast<std::size_t>(k - 1);
    if (entry == nullptr || c >= entry->Alternatives.size() || entry->Alternatives[c].empty()) {
      out += object;
      continue;
    }
    Json also = Json::array();
    for (const std::uint16_t a : entry->Alternatives[c])
      also.push_back(Cp437ToUtf8(t.Classes[c].Sections[a].SectionNumber));
    out.append(object, 0, object.size() - 1);
    out += ",\"also\":" + also.dump() + "}";
  }
  out += ']';
}

// A rating with four decimals; one that rounds to zero is 0.0000, never
// -0.0000.
std::string Rating(double r) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", std::abs(r) < 5e-5 ? 0.0 : r);
  return text;
}

// The sections, and every text in them, are nlohmann-json's; the frame
// around them is written here because two of its numbers have forms that
// nlohmann-json does not write: the rating with four decimals and the counts
// of timetables, which may pass 64 bits.
class JsonStream : public ScheduleStream {
 public:
  using ScheduleStream::ScheduleStream;

  void Begin() override {
    const ScheduleSelection& f = Selection();
    // A ranking stopped before its counts were done has none (null).
    const bool counted = f.Ranked && !f.Ranked->Stopped;
    std::string s =
        f.Ranked
            ? "{\"ranked\":true,\"timetables\":" + (counted ? f.Ranked->Timetables.ToString() : std::string("null")) +
                  ",\"count\":" + (counted ? f.Ranked->Schedules.ToString() : std::string("null"))
            : "{\"ranked\":false,\"count\":" + f.Count.ToString() +
                  ",\"complete\":" + (f.Incomplete ? "false" : "true");
    // A ranking stopped before it was proven: the most any schedule can
    // rate; one stopped only in its count is proven, without counts.
    if (f.Ranked && f.Ranked->Stopped && f.Ranked->Proven)
      s += ",\"proven\":true";
    else if (f.Ranked && f.Ranked->Stopped)
      s += std::string(",\"proven\":false,\"bound\":") + (f.Ranked->Bounded ? Rating(f.Ranked->Bound) : "null");
    Put(s + ",\"schedules\":[");
  }

  void End() override { Put("]}\n"); }

 protected:
  void Write(std::uint64_t number, ScheduleRecord schedule) override {
    const ScheduleSelection& f = Selection();
    std::string s = number > 1 ? "," : "";
    s += "{\"number\":" + std::to_string(number);
    const RankedTimetable* entry = Entry();
    if (entry) s += ",\"rating\":" + Rating(entry->Rating);
    s += ",\"credits\":" + std::to_string(ScheduleCredits(f.Classes, schedule));
    s += ",\"sections\":";
    // Each section's object, dumped once.
    AppendSections(s, f.Classes, schedule, entry, [this, &f](int k, const SectionRecord& sec) -> const std::string& {
      return objects_.Of(k, sec, [&] { return SectionJson(k, f.Classes.Class(k), sec).dump(); });
    });
    Put(s + "}");
  }

 private:
  SectionTexts<std::string> objects_{Selection().Classes};
};

}  // namespace

std::unique_ptr<ScheduleStream> ScheduleJsonStream(const ScheduleSelection& f, ScheduleStream::Sink sink) {
  return std::make_unique<JsonStream>(f, std::move(sink));
}

std::string SchedulesAsJson(const ScheduleSelection& f, std::size_t shown) {
  return StreamedText(ScheduleJsonStream, f, shown);
}
