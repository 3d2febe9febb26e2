// Any byte string as a class CSV file: the reader never crashes, a refusal
// names a line and says why, and what it accepts (meetings and links
// included) is in range and exports to a file that imports as the same
// classes.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "exchange/ClassCsv.h"
#include "model/ClockTime.h"

namespace {

// The links of an accepted section name sections that are there, all of one
// other class, each once.
void CheckLinks(const ClassTable& table, const ClassRecord& own, const SectionRecord& s) {
  const ClassRecord* other = nullptr;
  for (std::size_t i = 0; i < s.Links.size(); ++i) {
    const SectionLink& l = s.Links[i];
    const auto c = std::find_if(table.Classes.begin(), table.Classes.end(),
                                [&](const ClassRecord& k) { return k.CourseCode == l.CourseCode; });
    if (c == table.Classes.end() || &*c == &own || (other != nullptr && other != &*c)) std::abort();
    other = &*c;
    if (std::none_of(c->Sections.begin(), c->Sections.end(),
                     [&](const SectionRecord& x) { return x.SectionNumber == l.SectionNumber; }))
      std::abort();
    if (std::find(s.Links.begin() + static_cast<std::ptrdiff_t>(i) + 1, s.Links.end(), l) != s.Links.end())
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ClassCsvError error;
  const auto table = DecodeClassCsv(text, error);
  if (!table) {
    if (error.Line < 1 || error.Why.empty()) std::abort();
    return 0;
  }
  if (table->ClassCount() > MaxClasses) std::abort();
  for (const ClassRecord& c : table->Classes) {
    if (c.CourseCode.size() > CourseCodeLength || c.ClassName.size() > ClassNameLength || c.Credits < 0 ||
        c.Credits > 99 || c.Sections.size() > MaxSections)
      std::abort();
    for (const SectionRecord& s : c.Sections) {
      if (s.SectionNumber.empty() || s.SectionNumber.size() > SectionNumberLength) std::abort();
      // A section without set times: no day, no times, no further meeting.
      if (s.Days == 0 &&
          (s.StartTime != 0 || s.EndTime != 0 || !s.MoreMeetings.empty() || s.ScheduleText.size() > ScheduleTextLength))
        std::abort();
      for (const MeetingRecord& m : MeetingsOf(s))
        if (s.Days != 0 &&
            (m.ScheduleText.size() > ScheduleTextLength || m.Days == 0 || m.Days > 0x7F || m.StartTime <= 0 ||
             MinuteIndex(m.EndTime) <= MinuteIndex(m.StartTime) || MinuteIndex(m.EndTime) > 1439))
          std::abort();
      CheckLinks(*table, c, s);
    }
  }
  const std::string exported = EncodeClassCsv(*table);
  ClassCsvError again;
  const auto back = DecodeClassCsv(exported, again);
  if (!back || back->Classes != table->Classes || EncodeClassCsv(*back) != exported) std::abort();
  return 0;
}
