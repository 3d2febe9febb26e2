#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "model/ClassTable.h"

// Fixed-layout stored forms of the class and section records, shared by the
// slot files and the preferences file. Multi-byte integers are little-endian;
// a short string of at most n characters takes n + 1 bytes (length, then the
// characters, the rest zero-filled); a link is 4 bytes read only as zero or
// not zero.
inline constexpr std::size_t SectionRecordSize = 43;
inline constexpr std::size_t ClassRecordSize = 64;

void PutShortString(std::uint8_t* field, std::size_t maxLen, std::string_view text);
// Nothing when the length byte exceeds the field. Control characters (below
// 31; 31 is a character a field takes) come back as blanks.
std::optional<std::string> GetShortString(const std::uint8_t* field, std::size_t maxLen);
void PutInt16(std::uint8_t* at, std::int16_t value);
std::int16_t GetInt16(const std::uint8_t* at);
void PutLink(std::uint8_t* at, bool set);
bool LinkSet(const std::uint8_t* at);

// A time as stored is accepted when it is 0 or a time of day (hour 0 to 23,
// minutes 0 to 59).
bool IsStoredTimeValid(double t);

// A meeting after a section's first: the section record's schedule text,
// times and days (21 + 6 + 6 + 1 bytes); a link: a course code and a
// section number as short strings (11 + 5 bytes).
inline constexpr std::size_t MeetingRecordSize = 34;
inline constexpr std::size_t LinkRecordSize = 16;

using SectionBytes = std::array<std::uint8_t, SectionRecordSize>;
using ClassBytes = std::array<std::uint8_t, ClassRecordSize>;

SectionBytes EncodeSectionRecord(const SectionRecord& section, bool hasNext);
struct DecodedSection {
  SectionRecord Section;
  bool HasNext = false;
};
// bytes must hold SectionRecordSize bytes; a damaged record gives its
// one-line reason.
Result<DecodedSection> DecodeSectionRecord(std::span<const std::uint8_t> bytes);

// The section links are set from whether the class has sections.
ClassBytes EncodeClassRecord(const ClassRecord& record);
struct DecodedClass {
  ClassRecord Class;  // without sections; they follow in the file
  bool HasSections = false;
};
Result<DecodedClass> DecodeClassRecord(std::span<const std::uint8_t> bytes);

using MeetingBytes = std::array<std::uint8_t, MeetingRecordSize>;
using LinkBytes = std::array<std::uint8_t, LinkRecordSize>;
MeetingBytes EncodeMeetingRecord(const MeetingRecord& meeting);
// bytes must hold MeetingRecordSize bytes.
Result<MeetingRecord> DecodeMeetingRecord(std::span<const std::uint8_t> bytes);
LinkBytes EncodeLinkRecord(const SectionLink& link);
// bytes must hold LinkRecordSize bytes.
Result<SectionLink> DecodeLinkRecord(std::span<const std::uint8_t> bytes);
