// Any byte string as a class CSV file: the reader never crashes, a refusal
// names a line and says why, and what it accepts is in range and exports to
// a file that imports as the same classes.
#include <cstdlib>
#include <string_view>

#include "exchange/ClassCsv.h"
#include "model/ClockTime.h"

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
        c.Credits > 99 || c.Optional > 1 || c.Sections.size() > MaxSections)
      std::abort();
    for (const SectionRecord& s : c.Sections)
      if (s.SectionNumber.empty() || s.SectionNumber.size() > SectionNumberLength ||
          s.ScheduleText.size() > ScheduleTextLength || s.Days == 0 || s.Days > 0x7F || s.StartTime <= 0 ||
          MinuteIndex(s.EndTime) <= MinuteIndex(s.StartTime) || MinuteIndex(s.EndTime) > 1439)
        std::abort();
  }
  const std::string exported = EncodeClassCsv(*table);
  ClassCsvError again;
  const auto back = DecodeClassCsv(exported, again);
  if (!back || back->Classes != table->Classes || EncodeClassCsv(*back) != exported) std::abort();
  return 0;
}
