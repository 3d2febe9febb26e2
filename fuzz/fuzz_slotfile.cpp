// Any byte string as a slot file, and from the companion file's magic on as
// its companion of further meetings and links: the readers never crash,
// never give more than the table holds, and what they accept is in range
// and writes back to the same classes.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "storage/Records.h"
#include "storage/SlotCompanion.h"
#include "storage/SlotFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckText(const std::string& text, std::size_t room) { Check(text.size() <= room); }

// A companion's generations applied to the classes of the slot: a refusal
// says why and changes nothing; what applies is in range and survives its
// own save.
void CheckCompanion(std::span<const std::uint8_t> companion, const SlotContents& slot) {
  auto generations = DecodeCompanion(companion);
  if (!generations) {
    Check(!generations.Reason().empty());
    return;
  }
  Check(!generations->empty() && generations->size() <= 2);
  for (const SlotExtras& g : *generations) {
    std::vector<ClassRecord> classes = slot.Classes;
    if (const Result<> applied = ApplyExtras(g, classes); !applied) {
      Check(!applied.Reason().empty() && classes == slot.Classes);
      continue;
    }
    ClassTable table;
    table.Classes = classes;
    for (const ClassRecord& c : classes)
      for (const SectionRecord& s : c.Sections) {
        for (const MeetingRecord& m : s.MoreMeetings) {
          CheckText(m.ScheduleText, ScheduleTextLength);
          Check(IsStoredTimeValid(m.StartTime) && IsStoredTimeValid(m.EndTime));
        }
        for (const SectionLink& l : s.Links) {
          CheckText(l.CourseCode, CourseCodeLength);
          CheckText(l.SectionNumber, SectionNumberLength);
        }
      }
    const std::vector<std::uint8_t> bytes = EncodeSlotFile(slot.Description, table);
    const SlotExtras extras = ExtrasOf(table, bytes);
    Check(ExtrasFit(extras, bytes));
    auto again = DecodeCompanion(EncodeCompanion(std::vector{extras}));
    auto back = DecodeSlotFile(bytes);
    Check(again && again->size() == 1 && back);
    Check(ApplyExtras(again->front(), back->Classes).Ok() && back->Classes == classes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  constexpr std::string_view magic = "CPMEET\x1A\x01";
  const auto at = std::search(input.begin(), input.end(), magic.begin(), magic.end());
  const std::span<const std::uint8_t> slotBytes = input.first(static_cast<std::size_t>(at - input.begin()));

  auto contents = DecodeSlotFile(slotBytes);
  if (!contents) {
    Check(!contents.Reason().empty());  // a refusal always says why
    return 0;
  }
  Check(contents->Classes.size() <= MaxClasses && contents->Description.size() <= SlotDescriptionLength);
  ClassTable table;
  for (const ClassRecord& c : contents->Classes) {
    CheckText(c.CourseCode, CourseCodeLength);
    CheckText(c.ClassName, ClassNameLength);
    Check(c.Sections.size() <= MaxSections);
    for (const SectionRecord& s : c.Sections) {
      Check(IsStoredTimeValid(s.StartTime) && IsStoredTimeValid(s.EndTime));
      CheckText(s.SectionNumber, SectionNumberLength);
      CheckText(s.ScheduleText, ScheduleTextLength);
      Check(s.MoreMeetings.empty() && s.Links.empty());
    }
    table.Classes.push_back(c);
  }
  const auto again = DecodeSlotFile(EncodeSlotFile(contents->Description, table));
  Check(again && again->Classes == contents->Classes);
  if (at != input.end()) CheckCompanion(input.subspan(slotBytes.size()), *contents);
  return 0;
}
