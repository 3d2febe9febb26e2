#include "storage/SlotFile.h"

#include <cstring>

#include "storage/AtomicFile.h"
#include "storage/FileRead.h"
#include "storage/Records.h"
#include "storage/SlotCompanion.h"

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
  SlotContents contents{std::move(*description), {}, {}};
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
  auto description =
      DecodeSlotHeader(std::span(reinterpret_cast<const std::uint8_t*>(read.Bytes.data()), read.Bytes.size()));
  if (!description) return {SlotState::Damaged, {}, description.Reason()};
  return {SlotState::Present, *description, {}};
}

namespace {

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A whole file, refused unread when it is larger than largest; a failed
// read is a reason like any other.
Result<std::string> ReadWhole(const std::filesystem::path& path, std::size_t largest, std::string_view tooLarge) {
  const std::string name = path.filename().string();
  FileContents read = ReadFileBounded(path, largest);
  if (read) return std::move(read.Bytes);
  switch (read.Failure->What) {
    case FileReadFailure::Kind::Missing:
    case FileReadFailure::Kind::NotOrdinary: return Failure{name + " is no longer there"};
    case FileReadFailure::Kind::TooLarge: return Failure{name + " is too large for " + std::string(tooLarge)};
    case FileReadFailure::Kind::Failed: break;
  }
  return Failure{read.Failure->Describe(name)};
}

// Larger than the most a sound slot file can hold: refused before it is
// read, so a stray huge file costs no memory.
constexpr std::size_t kLargestSlot = SlotHeaderSize + MaxClasses * (ClassRecordSize + MaxSections * SectionRecordSize);
// Room for two generations of a meeting or two for every section a slot can
// hold; a companion larger than this is taken as damaged.
constexpr std::size_t kLargestCompanion = 256u * 1024 * 1024;

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The companion's extras for the slot file slotBytes, or why not.
Result<SlotExtras> CompanionFor(const std::filesystem::path& companion, std::span<const std::uint8_t> slotBytes,
                                const std::filesystem::path& slot) {
  const std::string name = companion.filename().string();
  auto bytes = ReadWhole(companion, kLargestCompanion, "a file of further meetings");
  if (!bytes) return Failure{name + " is damaged (" + bytes.Reason() + ")"};
  auto generations = DecodeCompanion(AsBytes(*bytes));
  if (!generations) return Failure{name + " is damaged (" + generations.Reason() + ")"};
  for (SlotExtras& g : *generations)
    if (ExtrasFit(g, slotBytes)) return std::move(g);
  return Failure{name + " was saved with another " + slot.filename().string()};
}

}  // namespace

Result<SlotContents> ReadSlotFile(const std::filesystem::path& path) {
  auto bytes = ReadWhole(path, kLargestSlot, "a slot file");
  if (!bytes) return Failure{bytes.Reason()};
  auto contents = DecodeSlotFile(AsBytes(*bytes));
  if (!contents) return contents;
  const std::filesystem::path companion = CompanionPath(path);
  if (!Exists(companion)) return contents;
  auto extras = CompanionFor(companion, AsBytes(*bytes), path);
  if (!extras) {
    contents->CompanionNote = extras.Reason();
  } else if (const Result<> applied = ApplyExtras(*extras, contents->Classes); !applied) {
    contents->CompanionNote = companion.filename().string() + " is damaged (" + applied.Reason() + ")";
  }
  return contents;
}

Result<> WriteSlotFile(const std::filesystem::path& path, std::string_view description, const ClassTable& table) {
  const std::vector<std::uint8_t> bytes = EncodeSlotFile(description, table);
  const std::filesystem::path companion = CompanionPath(path);
  const bool extras = HasMeetingsOrLinks(table);
  const bool hadCompanion = Exists(companion);
  if (extras || hadCompanion) {
    // The new generation first, then the one the slot file on disk still
    // needs should this save stop before the slot file is replaced. A set
    // without extras writes an empty generation, so that the slot file it
    // is about to write is never taken for a stranger before the companion
    // goes.
    std::vector<SlotExtras> generations = {ExtrasOf(table, bytes)};
    if (hadCompanion && Exists(path)) {
      auto old = ReadWhole(path, kLargestSlot, "a slot file");
      if (old && !ExtrasFit(generations.front(), AsBytes(*old)))
        if (auto kept = CompanionFor(companion, AsBytes(*old), path)) generations.push_back(std::move(*kept));
    }
    // Without extras the empty generation only spares a cut-off save a false
    // report, so a companion that cannot be written does not stop the save.
    if (const auto failure = WriteFileAtomically(companion, EncodeCompanion(generations)); failure && extras)
      return Failure{failure->Describe(companion.filename().string())};
  }
  if (const auto failure = WriteFileAtomically(path, bytes))
    return Failure{failure->Describe(path.filename().string())};
  if (!extras && hadCompanion) {
    std::error_code ec;
    std::filesystem::remove(companion, ec);  // if it stays, its empty generation fits and changes nothing
  }
  return {};
}
