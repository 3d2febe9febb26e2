/*
 * Packs class, section, meeting and link records into fixed-size byte arrays and unpacks them
 * again. The small Put and Get helpers define how a text, an integer and a link are laid out, and
 * the record functions place them at literal offsets that must agree between each encoder and its
 * decoder. Decoders check the size first, then text lengths, then times where the record has them,
 * and give a reason instead of a partial record.
 */
#include "storage/Records.h"

#include <algorithm>
#include <cmath>

#include "storage/Real48.h"

// Writes maxLen + 1 bytes whatever the text length. A longer text is cut, and the unused tail is
// zeroed so that equal texts give equal bytes. maxLen must fit the length byte, so at most 255.
void PutShortString(std::uint8_t* field, std::size_t maxLen, std::string_view text) {
  const std::size_t n = std::min(maxLen, text.size());
  field[0] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < maxLen; ++i) field[1 + i] = i < n ? static_cast<std::uint8_t>(text[i]) : 0;
}

std::optional<std::string> GetShortString(const std::uint8_t* field, std::size_t maxLen) {
  // Checked before the copy, since a larger length would read into the next field.
  if (field[0] > maxLen) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(field + 1), field[0]);
  // No typed text holds a control character below 31 (31, Ctrl+_, is the
  // lowest a field takes and shows as a symbol). One in a file would act on
  // the screen (a bell, a backspace, a line end) and go raw into an output
  // file, so it is read as a blank.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x1F) c = ' ';
  return text;
}

void PutInt16(std::uint8_t* at, std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  at[0] = static_cast<std::uint8_t>(u & 0xFF);
  at[1] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t GetInt16(const std::uint8_t* at) {
  // Joined as unsigned first, then reinterpreted: the bytes FE FF give 0xFFFE, which is -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

void PutLink(std::uint8_t* at, bool set) {
  at[0] = set ? 1 : 0;
  at[1] = at[2] = at[3] = 0;
}

bool LinkSet(const std::uint8_t* at) { return (at[0] | at[1] | at[2] | at[3]) != 0; }

// Times are hours with the minutes as two decimals: 13.30 is half past one, and 9.75 is refused
// because 75 exceeds 59.
bool IsStoredTimeValid(double t) {
  if (t == 0) return true;
  // Written as a negated range so that a NaN fails it too.
  if (!(t >= 0 && t < 24)) return false;
  // Rounding is needed because 13.30 has no exact binary form, and its fraction times 100 may come
  // out just under 30.
  const double minutes = std::round((t - std::trunc(t)) * 100);
  return minutes <= 59;
}

// Layout: text at 0 (21 bytes), number at 21 (5), times at 26 and 32 (6 each), days at 38, link at
// 39 (4), together 43 bytes.
SectionBytes EncodeSectionRecord(const SectionRecord& s, bool hasNext) {
  SectionBytes b{};
  PutShortString(&b[0], ScheduleTextLength, s.ScheduleText);
  PutShortString(&b[21], SectionNumberLength, s.SectionNumber);
  PutReal48(&b[26], s.StartTime);
  PutReal48(&b[32], s.EndTime);
  b[38] = s.Days;
  PutLink(&b[39], hasNext);
  return b;
}

Result<DecodedSection> DecodeSectionRecord(std::span<const std::uint8_t> b) {
  if (b.size() < SectionRecordSize) return Failure{"a section record is cut short"};
  DecodedSection out;
  auto text = GetShortString(&b[0], ScheduleTextLength);
  auto number = GetShortString(&b[21], SectionNumberLength);
  if (!text || !number) return Failure{"a section record holds a text longer than its field"};
  out.Section.ScheduleText = *text;
  out.Section.SectionNumber = *number;
  out.Section.StartTime = DecodeReal48(&b[26]);
  out.Section.EndTime = DecodeReal48(&b[32]);
  if (!IsStoredTimeValid(out.Section.StartTime) || !IsStoredTimeValid(out.Section.EndTime)) {
    return Failure{"a section record holds a time that is not a time of day"};
  }
  out.Section.Days = b[38];
  out.HasNext = LinkSet(&b[39]);
  return out;
}

ClassBytes EncodeClassRecord(const ClassRecord& c) {
  ClassBytes b{};
  PutShortString(&b[0], CourseCodeLength, c.CourseCode);
  PutShortString(&b[11], ClassNameLength, c.ClassName);
  PutInt16(&b[52], c.Credits);
  // One byte serves two fields: 1 means optional, and another value is kept so that it survives a
  // load and save.
  b[54] = c.Optional ? 1 : c.OtherCompulsoryByte;
  b[55] = c.LeftOutPending;
  PutLink(&b[56], !c.Sections.empty());
  PutLink(&b[60], !c.Sections.empty());
  return b;
}

Result<DecodedClass> DecodeClassRecord(std::span<const std::uint8_t> b) {
  if (b.size() < ClassRecordSize) return Failure{"a class record is cut short"};
  DecodedClass out;
  auto code = GetShortString(&b[0], CourseCodeLength);
  auto name = GetShortString(&b[11], ClassNameLength);
  if (!code || !name) return Failure{"a class record holds a text longer than its field"};
  out.Class.CourseCode = *code;
  out.Class.ClassName = *name;
  out.Class.Credits = GetInt16(&b[52]);
  out.Class.Optional = b[54] == 1;
  // A stored 5 gives Optional false and keeps 5 here; a stored 0 or 1 gives 0.
  out.Class.OtherCompulsoryByte = b[54] > 1 ? b[54] : 0;
  out.Class.LeftOutPending = b[55];
  // Only the second of the two section links is consulted; the one at 56 is ignored.
  out.HasSections = LinkSet(&b[60]);
  return out;
}

// Has no link to a next record, unlike a section, because the companion file stores a count ahead
// of its meetings.
MeetingBytes EncodeMeetingRecord(const MeetingRecord& m) {
  MeetingBytes b{};
  PutShortString(&b[0], ScheduleTextLength, m.ScheduleText);
  PutReal48(&b[21], m.StartTime);
  PutReal48(&b[27], m.EndTime);
  b[33] = m.Days;
  return b;
}

Result<MeetingRecord> DecodeMeetingRecord(std::span<const std::uint8_t> b) {
  if (b.size() < MeetingRecordSize) return Failure{"a meeting record is cut short"};
  auto text = GetShortString(&b[0], ScheduleTextLength);
  if (!text) return Failure{"a meeting record holds a text longer than its field"};
  MeetingRecord m{*text, DecodeReal48(&b[21]), DecodeReal48(&b[27]), b[33]};
  if (!IsStoredTimeValid(m.StartTime) || !IsStoredTimeValid(m.EndTime))
    return Failure{"a meeting record holds a time that is not a time of day"};
  return m;
}

LinkBytes EncodeLinkRecord(const SectionLink& l) {
  LinkBytes b{};
  PutShortString(&b[0], CourseCodeLength, l.CourseCode);
  PutShortString(&b[11], SectionNumberLength, l.SectionNumber);
  return b;
}

// Checks only that the texts fit their fields, not that such a class or section exists.
Result<SectionLink> DecodeLinkRecord(std::span<const std::uint8_t> b) {
  if (b.size() < LinkRecordSize) return Failure{"a link record is cut short"};
  auto code = GetShortString(&b[0], CourseCodeLength);
  auto number = GetShortString(&b[11], SectionNumberLength);
  if (!code || !number) return Failure{"a link record holds a text longer than its field"};
  return SectionLink{*code, *number};
}
