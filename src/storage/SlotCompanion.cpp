/*
 * Keeps the further meetings and links of sections, which the slot file's section records do not
 * carry, in a companion file beside it. ExtrasOf gathers them from a table together with the size
 * and hash of the slot image, and EncodeCompanion writes one or more such generations. On the way
 * back DecodeCompanion verifies and parses the file, ExtrasFit tells whether a generation belongs
 * to given slot bytes, and ApplyExtras puts its entries into the classes. Entries name sections by
 * position, so they make sense only with the slot image they were gathered for.
 */
#include "storage/SlotCompanion.h"

#include <algorithm>
#include <array>
#include <string>

#include "storage/Records.h"

namespace {

// "CPMEET", Ctrl-Z (a DOS `type` stops there), format version 1.
constexpr std::array<std::uint8_t, 8> kMagic = {'C', 'P', 'M', 'E', 'E', 'T', 0x1A, 0x01};
constexpr std::size_t kHashSize = 8;
// DecodeCompanion refuses a file with none or with more than this, so EncodeCompanion must be
// given one or two generations.
constexpr std::uint32_t kMostGenerations = 2;

// Appends the low bytes of value, least significant first: 0x0102 in 4 bytes becomes 02 01 00 00.
// Higher bits are dropped.
void PutUint(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Starts from the last byte, the most significant, so each shift makes room for the next lower
// one.
std::uint64_t GetUint(const std::uint8_t* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

// Reads the generations front to back; the first fault is kept.
class CompanionReader {
 public:
  explicit CompanionReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Number(int size, std::uint64_t& value) {
    // pos_ never passes the end, so the subtraction cannot wrap.
    if (bytes_.size() - pos_ < static_cast<std::size_t>(size)) return Fail("the file is cut short");
    value = GetUint(bytes_.data() + pos_, size);
    pos_ += static_cast<std::size_t>(size);
    return true;
  }

  // A count of records of size bytes each, checked against what is left, so
  // a damaged count costs no memory.
  bool Count(std::size_t recordSize, std::uint32_t& count) {
    std::uint64_t n = 0;
    if (!Number(4, n)) return false;
    // Dividing what is left avoids an overflowing product: with 100 bytes left and 34-byte
    // records, a count of 3 is refused.
    if (n > (bytes_.size() - pos_) / recordSize) return Fail("the file is cut short");
    count = static_cast<std::uint32_t>(n);
    return true;
  }

  // Hands decode one record at a time, and its reason becomes the reader's problem. Count has
  // already shown that all n records lie within the bytes, so subspan stays in range.
  template <typename Decode>
  bool Records(std::size_t recordSize, Decode decode) {
    std::uint32_t n = 0;
    if (!Count(recordSize, n)) return false;
    for (std::uint32_t i = 0; i < n; ++i, pos_ += recordSize)
      if (const Result<> ok = decode(bytes_.subspan(pos_, recordSize)); !ok) return Fail(ok.Reason());
    return true;
  }

  bool Generation(SlotExtras& g) {
    std::uint64_t entries = 0;
    if (!Number(8, g.SlotHash) || !Number(8, g.SlotSize) || !Number(4, entries)) return false;
    // This count is not checked beforehand and reserves nothing. Each entry takes at least 16
    // bytes, so a false count soon runs into the end and fails.
    for (std::uint64_t e = 0; e < entries; ++e) {
      SlotExtras::Entry entry;
      std::uint64_t k = 0, s = 0;
      if (!Number(4, k) || !Number(4, s)) return false;
      entry.Class = static_cast<std::uint32_t>(k);
      entry.Section = static_cast<std::uint32_t>(s);
      // Positions must rise strictly, by class and then by section. After (2, 5), another (2, 5)
      // or a (2, 3) is refused, while (3, 0) passes, so no section is named twice.
      if (!g.Entries.empty() &&
          std::pair(g.Entries.back().Class, g.Entries.back().Section) >= std::pair(entry.Class, entry.Section))
        return Fail("its sections are out of order");
      // Meetings come before links, as EncodeCompanion writes them. The && stops at the first
      // failure, before the position could be misread as the start of the links.
      const bool ok = Records(MeetingRecordSize,
                              [&](std::span<const std::uint8_t> b) -> Result<> {
                                auto m = DecodeMeetingRecord(b);
                                if (!m) return Failure{m.Reason()};
                                entry.MoreMeetings.push_back(std::move(*m));
                                return {};
                              }) &&
                      Records(LinkRecordSize, [&](std::span<const std::uint8_t> b) -> Result<> {
                        auto l = DecodeLinkRecord(b);
                        if (!l) return Failure{l.Reason()};
                        entry.Links.push_back(std::move(*l));
                        return {};
                      });
      if (!ok) return false;
      g.Entries.push_back(std::move(entry));
    }
    return true;
  }

  bool AtEnd() const { return pos_ == bytes_.size(); }
  // Returns false so that a caller can fail and return in one statement.
  bool Fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    return false;
  }
  const std::string& Problem() const { return problem_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string problem_;
};

}  // namespace

// The old extension is replaced, so SCHED0.DAT gives SCHED0.MTG, and slot files that differ only
// in extension would share a companion.
std::filesystem::path CompanionPath(const std::filesystem::path& slotPath) {
  std::filesystem::path p = slotPath;
  return p.replace_extension(".MTG");
}

// FNV-1a: each byte is mixed in before the multiplication, which wraps modulo 2^64. The result is
// stored in files, so changing a constant would make existing companions fail their check.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// slotBytes must be the image of this same table, since the hash ties the positions to it. Walking
// classes and sections in order yields the rising order that the reader demands.
SlotExtras ExtrasOf(const ClassTable& table, std::span<const std::uint8_t> slotBytes) {
  SlotExtras extras{Fnv1a64(slotBytes), slotBytes.size(), {}};
  for (std::size_t k = 0; k < table.Classes.size(); ++k) {
    const SectionList& sections = table.Classes[k].Sections;
    for (std::size_t s = 0; s < sections.size(); ++s)
      if (!sections[s].MoreMeetings.empty() || !sections[s].Links.empty())
        extras.Entries.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(s),
                                  sections[s].MoreMeetings, sections[s].Links});
  }
  return extras;
}

bool ExtrasFit(const SlotExtras& extras, std::span<const std::uint8_t> slotBytes) {
  // The size is compared first, so a mismatch there saves hashing the image.
  return extras.SlotSize == slotBytes.size() && extras.SlotHash == Fnv1a64(slotBytes);
}

std::vector<std::uint8_t> EncodeCompanion(std::span<const SlotExtras> generations) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  PutUint(out, generations.size(), 4);
  for (const SlotExtras& g : generations) {
    PutUint(out, g.SlotHash, 8);
    PutUint(out, g.SlotSize, 8);
    PutUint(out, g.Entries.size(), 4);
    for (const SlotExtras::Entry& e : g.Entries) {
      PutUint(out, e.Class, 4);
      PutUint(out, e.Section, 4);
      PutUint(out, e.MoreMeetings.size(), 4);
      for (const MeetingRecord& m : e.MoreMeetings) {
        const MeetingBytes b = EncodeMeetingRecord(m);
        out.insert(out.end(), b.begin(), b.end());
      }
      PutUint(out, e.Links.size(), 4);
      for (const SectionLink& l : e.Links) {
        const LinkBytes b = EncodeLinkRecord(l);
        out.insert(out.end(), b.begin(), b.end());
      }
    }
  }
  // The hash is computed before its bytes are appended, so it covers everything ahead of it, the
  // magic included.
  PutUint(out, Fnv1a64(out), 8);
  return out;
}

Result<std::vector<SlotExtras>> DecodeCompanion(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
    return Failure{"it is not a file of further meetings"};
  // The smallest size let through is 8 + 4 + 8 = 20 bytes: magic, generation count and check sum.
  // It also keeps the subtraction below from wrapping.
  if (bytes.size() < kMagic.size() + 4 + kHashSize) return Failure{"the file is cut short"};
  const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kHashSize);
  // A changed byte anywhere shows here, before any count is believed.
  if (GetUint(bytes.data() + body.size(), 8) != Fnv1a64(body)) return Failure{"its check sum does not match"};

  CompanionReader reader(body.subspan(kMagic.size()));
  std::uint64_t count = 0;
  if (!reader.Number(4, count)) return Failure{reader.Problem()};
  if (count < 1 || count > kMostGenerations) return Failure{"it holds " + std::to_string(count) + " generations"};
  std::vector<SlotExtras> generations(static_cast<std::size_t>(count));
  for (SlotExtras& g : generations)
    if (!reader.Generation(g)) return Failure{reader.Problem()};
  // Leftover bytes mean that the counts and the contents disagree, so the whole file is refused.
  if (!reader.AtEnd()) return Failure{"it holds bytes after its last section"};
  return generations;
}

Result<> ApplyExtras(const SlotExtras& extras, std::vector<ClassRecord>& classes) {
  // Every position is checked before the first change, so a failure leaves classes untouched.
  for (const SlotExtras::Entry& e : extras.Entries)
    if (e.Class >= classes.size() || e.Section >= classes[e.Class].Sections.size())
      return Failure{"it names a section the slot file does not hold"};
  for (const SlotExtras::Entry& e : extras.Entries) {
    SectionRecord& s = classes[e.Class].Sections[e.Section];
    // Replaces the lists rather than adding to them. Sections without an entry keep what they had.
    s.MoreMeetings = e.MoreMeetings;
    s.Links = e.Links;
  }
  return {};
}
