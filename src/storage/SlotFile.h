#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "model/ClassTable.h"

// A slot file: a 51-byte header (length byte and 50 characters of
// description), then per class its 64-byte record followed by its 43-byte
// section records. There is no count and no end marker.
inline constexpr int SlotCount = 10;
inline constexpr std::size_t SlotDescriptionLength = 50;
inline constexpr std::size_t SlotHeaderSize = SlotDescriptionLength + 1;

// Slot k (1 to 10) is SCHED(k-1).DAT in the working directory.
std::string SlotFileName(int k);
std::filesystem::path SlotPath(const std::filesystem::path& workDir, int k);

// The bytes of a slot file holding description and every class of table.
std::vector<std::uint8_t> EncodeSlotFile(std::string_view description, const ClassTable& table);

struct SlotContents {
  std::string Description;
  std::vector<ClassRecord> Classes;
  // Why the companion file's further meetings and links were not restored
  // ("SCHED3.MTG is damaged (its check sum does not match)"); empty when
  // they were, or when the slot has no companion.
  std::string CompanionNote;
};

// The description in a header of at least SlotHeaderSize bytes; a one-line
// reason when the header is short or its length byte too large.
Result<std::string> DecodeSlotHeader(std::span<const std::uint8_t> bytes);
// Checks the whole file; a one-line reason on any damage.
Result<SlotContents> DecodeSlotFile(std::span<const std::uint8_t> bytes);

enum class SlotState : std::uint8_t { Missing, Present, Damaged };
struct SlotHeader {
  SlotState State = SlotState::Missing;
  std::string Description;  // when Present
  std::string Problem;      // when Damaged
};
// Reads only the header: a missing or non-regular file is Missing.
SlotHeader ReadSlotHeader(const std::filesystem::path& path);
// Reads and checks the whole file, then the further meetings and links of
// its companion file (SlotCompanion.h) when that belongs to these bytes. A
// companion that is damaged or belongs to other bytes is left out and named
// in CompanionNote; the slot's own records are restored all the same.
Result<SlotContents> ReadSlotFile(const std::filesystem::path& path);
// Writes a temporary file beside path and renames it over path, so the slot
// holds either its old contents or the new ones. A set with further meetings
// or links first gets its companion file written the same way; a set
// without them removes a companion left from before. A one-line reason on
// failure; no temporary file is left behind.
Result<> WriteSlotFile(const std::filesystem::path& path, std::string_view description, const ClassTable& table);
