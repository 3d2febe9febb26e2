#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/Result.h"
#include "model/ClassTable.h"

// The fixed records of a slot file hold each section's first meeting and no
// links. What a class set has beyond them (the further meetings, the links)
// is kept in a companion file beside the slot, SCHED3.MTG beside SCHED3.DAT,
// tied to the slot file's bytes by their hash: a slot file written again by
// anything that does not know the companion no longer matches it.
//
// The companion holds one or two generations, each the extras of one slot
// file's bytes: the one being saved and, until the save is through, the one
// of the slot file on disk, so that a save cut off between the two files or
// failing at the slot file leaves the old pair restorable.

// SCHED3.DAT gives SCHED3.MTG.
std::filesystem::path CompanionPath(const std::filesystem::path& slotPath);

// 64-bit FNV-1a of bytes.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes);

// The further meetings and links of one slot file's class set.
struct SlotExtras {
  std::uint64_t SlotHash = 0;  // Fnv1a64 of the slot file's bytes
  std::uint64_t SlotSize = 0;  // their number
  struct Entry {
    std::uint32_t Class = 0;    // 0-based, in table order
    std::uint32_t Section = 0;  // 0-based, in list order
    std::vector<MeetingRecord> MoreMeetings;
    std::vector<SectionLink> Links;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  std::vector<Entry> Entries;  // by class, then section; each section once
  friend bool operator==(const SlotExtras&, const SlotExtras&) = default;
};

// The extras of table, whose slot file is slotBytes; no entries when no
// section has further meetings or links.
SlotExtras ExtrasOf(const ClassTable& table, std::span<const std::uint8_t> slotBytes);
// Whether extras belong to the slot file slotBytes.
bool ExtrasFit(const SlotExtras& extras, std::span<const std::uint8_t> slotBytes);

// The companion file's bytes: a magic, the generations, a hash of all that.
std::vector<std::uint8_t> EncodeCompanion(std::span<const SlotExtras> generations);
// The generations; a one-line reason when the file is damaged.
Result<std::vector<SlotExtras>> DecodeCompanion(std::span<const std::uint8_t> bytes);

// Gives the sections of classes their further meetings and links; a reason,
// and classes untouched, when an entry names a section they do not have.
Result<> ApplyExtras(const SlotExtras& extras, std::vector<ClassRecord>& classes);
