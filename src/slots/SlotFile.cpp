/*
 * Turns a description and a class table into the bytes of a slot file and back, and reads and
 * writes those files. The layout is a header of fixed size, then each class record followed
 * directly by its section records. No counts are stored: a flag in each record tells whether a
 * section follows, and the classes run to the end of the file. Decoding stops at the first fault,
 * sets error and returns nothing, so a caller never gets part of a table.
 */
#include "slots/SlotFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "storage/AtomicFile.h"
#include "storage/Records.h"

// File numbers start at 0 and slots at 1: slot 1 is SCHED0.DAT.
std::string SlotFileName(int k) { return "SCHED" + std::to_string(k - 1) + ".DAT"; }

std::filesystem::path SlotPath(const std::filesystem::path& workDir, int k) { return workDir / SlotFileName(k); }

std::vector<std::uint8_t> EncodeSlotFile(std::string_view description, const ClassTable& table) {
  std::vector<std::uint8_t> out(SlotHeaderSize);
  PutShortString(out.data(), SlotDescriptionLength, description);
  for (const ClassRecord& c : table.Classes) {
    const ClassBytes record = EncodeClassRecord(c);
    out.insert(out.end(), record.begin(), record.end());
    for (std::size_t i = 0; i < c.Sections.size(); ++i) {
      // The flag is true for all sections but the last: three sections get true, true, false.
      // DecodeClassAt follows this chain to find where the next class begins.
      const SectionBytes section = EncodeSectionRecord(c.Sections[i], i + 1 < c.Sections.size());
      out.insert(out.end(), section.begin(), section.end());
    }
  }
  return out;
}

std::optional<std::string> DecodeSlotHeader(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < SlotHeaderSize) {
    error = "the description header is cut short";
    return std::nullopt;
  }
  auto description = GetShortString(bytes.data(), SlotDescriptionLength);
  if (!description) error = "the description is longer than 50 characters";
  return description;
}

namespace {

// Reads one class and the section records that follow it, advancing pos.
std::optional<ClassRecord> DecodeClassAt(std::span<const std::uint8_t> bytes, std::size_t& pos, std::string& error) {
  auto decoded = DecodeClassRecord(bytes.subspan(pos), error);
  if (!decoded) return std::nullopt;
  // pos moves only past a record that was decoded, and by its full size, so it stands at the next
  // record when the class is complete.
  pos += ClassRecordSize;
  bool more = decoded->HasSections;
  while (more) {
    // Checked before decoding, so a chain of exactly MaxSections passes and one more flagged
    // section is refused.
    if (decoded->Class.Sections.size() == MaxSections) {
      error = "a class holds more than " + std::to_string(MaxSections) + " sections";
      return std::nullopt;
    }
    auto section = DecodeSectionRecord(bytes.subspan(pos), error);
    if (!section) return std::nullopt;
    pos += SectionRecordSize;
    decoded->Class.Sections.push_back(std::move(section->Section));
    more = section->HasNext;
  }
  return std::move(decoded->Class);
}

}  // namespace

std::optional<SlotContents> DecodeSlotFile(std::span<const std::uint8_t> bytes, std::string& error) {
  auto description = DecodeSlotHeader(bytes, error);
  if (!description) return std::nullopt;
  SlotContents contents{*description, {}};
  std::size_t pos = SlotHeaderSize;
  // A file that ends right after the header is valid and gives no classes.
  while (pos < bytes.size()) {
    if (contents.Classes.size() == MaxClasses) {
      error = "the file holds more than 50 classes";
      return std::nullopt;
    }
    auto c = DecodeClassAt(bytes, pos, error);
    if (!c) return std::nullopt;
    contents.Classes.push_back(std::move(*c));
  }
  return contents;
}

SlotHeader ReadSlotHeader(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(SlotHeaderSize);
  if (in) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(SlotHeaderSize));
  // A file shorter than the header also fails the read but sets end of file; it goes on with the
  // bytes it has, and DecodeSlotHeader reports it as cut short.
  if (!in && !in.eof()) return {SlotState::Damaged, {}, "the file cannot be read"};
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::string error;
  auto description = DecodeSlotHeader(bytes, error);
  if (!description) return {SlotState::Damaged, {}, error};
  return {SlotState::Present, *description, {}};
}

std::optional<SlotContents> ReadSlotFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path.filename().string() + " is no longer there";
    return std::nullopt;
  }
  // Larger than the most a sound file can hold: refused before it is read,
  // so a stray huge file costs no memory.
  constexpr std::uintmax_t kLargest = SlotHeaderSize + MaxClasses * (ClassRecordSize + MaxSections * SectionRecordSize);
  // On an error file_size returns the largest value, which would look too large; the ec test
  // leaves such a file to the open below.
  if (std::filesystem::file_size(path, ec) > kLargest && !ec) {
    error = path.filename().string() + " is too large for a slot file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A failed open sets no end of file, so it is reported here instead of being decoded as an empty
  // file.
  if (!in && !in.eof()) {
    error = path.filename().string() + " cannot be read";
    return std::nullopt;
  }
  return DecodeSlotFile(bytes, error);
}

bool WriteSlotFile(const std::filesystem::path& path, std::string_view description, const ClassTable& table,
                   std::string& error) {
  const auto failure = WriteFileAtomically(path, EncodeSlotFile(description, table));
  // WriteFileAtomically returns a value only on failure, so an empty result means the file was
  // saved.
  if (!failure) return true;
  error = failure->Describe(path.filename().string());
  return false;
}
