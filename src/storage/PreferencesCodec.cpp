/*
 * Converts the preferences to and from their stored image: a fixed record addressed by the offsets
 * below, then a chain of section records for the wanted breaks. Encoding and decoding share these
 * offsets, so a changed one moves the field for both and makes stored files read differently. No
 * count of breaks is stored: the link in the fixed record announces the first break, and the link
 * in each break announces the next.
 */
#include "storage/PreferencesCodec.h"

#include <algorithm>

#include "storage/Real48.h"
#include "storage/Records.h"

namespace {

// Offsets of the record image.
constexpr std::size_t kCompact = 0, kEvenSpread = 6, kPreferredStart = 12, kStartBefore = 18, kStartAfter = 24,
                      kStartAt = 30, kPreferredEnd = 36, kEndAt = 42, kEndBefore = 48, kEndAfter = 54,
                      kExactCredits = 60, kFewerCredits = 66, kMoreCredits = 72, kOptimumCredits = 78, kEndAsSoon = 80,
                      kMostHours = 81, kLeastHours = 82, kLastDay = 83, kBreaksLink = 84;

}  // namespace

// The buffer gets its full size at once, so b stays valid throughout. Three breaks need 88 + 3 *
// 43 = 217 bytes.
std::vector<std::uint8_t> EncodePreferences(const Preferences& p) {
  std::vector<std::uint8_t> out(PreferencesRecordSize + p.WantedBreaks.size() * SectionRecordSize, 0);
  std::uint8_t* b = out.data();
  PutReal48(b + kCompact, p.CompactWeight);
  PutReal48(b + kEvenSpread, p.EvenSpreadWeight);
  PutReal48(b + kPreferredStart, p.PreferredStart);
  PutReal48(b + kStartBefore, p.StartBeforeWeight);
  PutReal48(b + kStartAfter, p.StartAfterWeight);
  PutReal48(b + kStartAt, p.StartAtWeight);
  PutReal48(b + kPreferredEnd, p.PreferredEnd);
  PutReal48(b + kEndAt, p.EndAtWeight);
  PutReal48(b + kEndBefore, p.EndBeforeWeight);
  PutReal48(b + kEndAfter, p.EndAfterWeight);
  PutReal48(b + kExactCredits, p.ExactCreditsWeight);
  PutReal48(b + kFewerCredits, p.FewerCreditsWeight);
  PutReal48(b + kMoreCredits, p.MoreCreditsWeight);
  PutInt16(b + kOptimumCredits, p.OptimumCredits);
  b[kEndAsSoon] = p.EndAsSoonAsPossible;
  b[kMostHours] = p.MostHoursDays;
  b[kLeastHours] = p.LeastHoursDays;
  b[kLastDay] = p.LastDay;
  PutLink(b + kBreaksLink, !p.WantedBreaks.empty());
  for (std::size_t i = 0; i < p.WantedBreaks.size(); ++i) {
    // A clear link in the last break is what ends the loop in DecodePreferences. Break i starts at
    // 88 + i * 43, so the third starts at 174.
    const bool hasNext = i + 1 < p.WantedBreaks.size();
    const SectionBytes s = EncodeSectionRecord(p.WantedBreaks[i], hasNext);
    std::copy(s.begin(), s.end(),
              out.begin() + static_cast<std::ptrdiff_t>(PreferencesRecordSize + i * SectionRecordSize));
  }
  return out;
}

Result<Preferences> DecodePreferences(std::span<const std::uint8_t> bytes) {
  // The fixed fields all end within these 88 bytes, so this one check covers every read up to the
  // breaks.
  if (bytes.size() < PreferencesRecordSize) return Failure{"cut short"};
  const std::uint8_t* b = bytes.data();
  Preferences p;
  p.CompactWeight = DecodeReal48(b + kCompact);
  p.EvenSpreadWeight = DecodeReal48(b + kEvenSpread);
  p.PreferredStart = DecodeReal48(b + kPreferredStart);
  p.StartBeforeWeight = DecodeReal48(b + kStartBefore);
  p.StartAfterWeight = DecodeReal48(b + kStartAfter);
  p.StartAtWeight = DecodeReal48(b + kStartAt);
  p.PreferredEnd = DecodeReal48(b + kPreferredEnd);
  p.EndAtWeight = DecodeReal48(b + kEndAt);
  p.EndBeforeWeight = DecodeReal48(b + kEndBefore);
  p.EndAfterWeight = DecodeReal48(b + kEndAfter);
  p.ExactCreditsWeight = DecodeReal48(b + kExactCredits);
  p.FewerCreditsWeight = DecodeReal48(b + kFewerCredits);
  p.MoreCreditsWeight = DecodeReal48(b + kMoreCredits);
  p.OptimumCredits = GetInt16(b + kOptimumCredits);
  p.EndAsSoonAsPossible = b[kEndAsSoon];
  p.MostHoursDays = b[kMostHours];
  p.LeastHoursDays = b[kLeastHours];
  p.LastDay = b[kLastDay];
  if (!IsStoredTimeValid(p.PreferredStart) || !IsStoredTimeValid(p.PreferredEnd)) return Failure{"bad time"};
  // The clash test and the grid index the weekdays 0 to LastDay.
  if (p.LastDay > LastWeekDay) return Failure{"bad last weekday"};

  bool more = LinkSet(b + kBreaksLink);
  std::size_t at = PreferencesRecordSize;
  // The links decide where the chain ends, not the length of the image.
  while (more) {
    // Tested before the push, so exactly 4000 breaks are accepted and a link to one more is
    // refused.
    if (p.WantedBreaks.size() >= MaxStoredBreaks) return Failure{"too many breaks"};
    // at never passes the end, because each step forward follows this check, so the unsigned
    // subtraction cannot wrap.
    if (bytes.size() - at < SectionRecordSize) return Failure{"cut short"};
    auto section = DecodeSectionRecord(bytes.subspan(at, SectionRecordSize));
    if (!section) return Failure{"bad break record"};
    p.WantedBreaks.push_back(std::move(section->Section));
    more = section->HasNext;
    at += SectionRecordSize;
  }
  return p;
}
