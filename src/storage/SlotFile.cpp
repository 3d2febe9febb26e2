#include "storage/SlotFile.h"

#include <cstring>

#include "storage/AtomicFile.h"
#include "storage/FileRead.h"
#include "storage/Records.h"

std::string SlotFileName(int k) { return "SCHED" + std::to_string(k - 1) + ".DAT"; }

std::filesystem::path SlotPath(const std::filesystem::path& workDir, int k) { return workDir / SlotFileName(k); }

std::vector<std::uint8_t> EncodeSlotFile(std::string_view description, const ClassTable& table) {
  std::vector<std::uint8_t> out(SlotHeaderSize);
  PutShortString(out.data(), SlotDescriptionLength, description);
  for (const ClassRecord& c : table.Classes) {
    const ClassBytes record = EncodeClassRecord(c);
    out.insert(out.end(), record.begin(), record.end());
    for (std::size_t i = 0; i < c.Sections.size(); ++i) {
      const SectionBytes section = EncodeSectionRecord(c.Sections[i], i + 1 < c.Sections.size());
      out.insert(out.end(), section.begin(), section.end());
    }
  }
  return out;
}

Result<std::string> DecodeSlotHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < SlotHeaderSize) return Failure{"the description header is cut short"};
  auto description = GetShortString(bytes.data(), SlotDescriptionLength);
  if (!description) return Failure{"the description is longer than 50 characters"};
  return std::move(*description);
}

namespace {

// Reads one class and the section records that follow it, advancing pos.
Result<ClassRecord> DecodeClassAt(std::span<const std::uint8_t> bytes, std::size_t& pos) {
  auto decoded = DecodeClassRecord(bytes.subspan(pos));
  if (!decoded) return Failure{decoded.Reason()};
  pos += ClassRecordSize;
  bool more = decoded->HasSections;
  while (more) {
    if (decoded->Class.Sections.size() == MaxSections)
      return Failure{"a class holds more than " + std::to_string(MaxSections) + " sections"};
    auto section = DecodeSectionRecord(bytes.subspan(pos));
    if (!section) return Failure{section.Reason()};
    pos += SectionRecordSize;
    decoded->Class.Sections.push_back(std::move(section->Section));
    more = section->HasNext;
  }
  return std::move(decoded->Class);
}

}  // namespace

Result<SlotContents> DecodeSlotFile(std::span<const std::uint8_t> bytes) {
  auto description = DecodeSlotHeader(bytes);
  if (!description) return Failure{description.Reason()};
  SlotContents contents{std::move(*description), {}};
  std::size_t pos = SlotHeaderSize;
  while (pos < bytes.size()) {
    if (contents.Classes.size() == MaxClasses) return Failure{"the file holds more than 50 classes"};
    auto c = DecodeClassAt(bytes, pos);
    if (!c) return Failure{c.Reason()};
    contents.Classes.push_back(std::move(*c));
  }
  return contents;
}

SlotHeader ReadSlotHeader(const std::filesystem::path& path) {
  const FileContents read = ReadFileBounded(path, SlotHeaderSize, PastLimit::Cut);
  if (!read) {
    if (read.Failure->What != FileReadFailure::Kind::Failed) return {};
    return {SlotState::Damaged, {}, "cannot read it: " + std::string(std::strerror(read.Failure->Errno))};
  }
  auto description = DecodeSlotHeader(std::span(reinterpret_cast<const std::uint8_t*>(read.Bytes.data()), read.Bytes.size()));
  if (!description) return {SlotState::Damaged, {}, description.Reason()};
  return {SlotState::Present, *description, {}};
}

Result<SlotContents> ReadSlotFile(const std::filesystem::path& path) {
  // Larger than the most a sound file can hold: refused before it is read,
  // so a stray huge file costs no memory.
  constexpr std::size_t kLargest = SlotHeaderSize + MaxClasses * (ClassRecordSize + MaxSections * SectionRecordSize);
  const std::string name = path.filename().string();
  const FileContents read = ReadFileBounded(path, kLargest);
  if (!read) {
    switch (read.Failure->What) {
      case FileReadFailure::Kind::Missing:
      case FileReadFailure::Kind::NotOrdinary: return Failure{name + " is no longer there"};
      case FileReadFailure::Kind::TooLarge: return Failure{name + " is too large for a slot file"};
      case FileReadFailure::Kind::Failed: return Failure{read.Failure->Describe(name)};
    }
  }
  return DecodeSlotFile(std::span(reinterpret_cast<const std::uint8_t*>(read.Bytes.data()), read.Bytes.size()));
}

Result<> WriteSlotFile(const std::filesystem::path& path, std::string_view description, const ClassTable& table) {
  const auto failure = WriteFileAtomically(path, EncodeSlotFile(description, table));
  if (failure) return Failure{failure->Describe(path.filename().string())};
  return {};
}
