// Any byte string as a slot file: the reader never crashes, never gives more
// than the table holds, and what it accepts is in range and writes back to
// the same classes.
#include <cstdlib>

#include "storage/SlotFile.h"
#include "storage/Records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto contents = DecodeSlotFile(std::span(data, size));
  if (!contents) {
    if (contents.Reason().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (contents->Classes.size() > MaxClasses || contents->Description.size() > SlotDescriptionLength) std::abort();
  ClassTable table;
  for (const ClassRecord& c : contents->Classes) {
    if (c.CourseCode.size() > CourseCodeLength || c.ClassName.size() > ClassNameLength ||
        c.Sections.size() > MaxSections)
      std::abort();
    for (const SectionRecord& s : c.Sections)
      if (!IsStoredTimeValid(s.StartTime) || !IsStoredTimeValid(s.EndTime) ||
          s.SectionNumber.size() > SectionNumberLength || s.ScheduleText.size() > ScheduleTextLength)
        std::abort();
    table.Classes.push_back(c);
  }
  const auto again = DecodeSlotFile(EncodeSlotFile(contents->Description, table));
  if (!again || again->Classes != contents->Classes) std::abort();
  return 0;
}
