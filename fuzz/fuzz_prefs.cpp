// Any byte string as SCHED.PRF: the reader never crashes, explains every
// refusal, and what it accepts writes back and reads as the same preferences.
#include <cstdlib>

#include "storage/PreferencesCodec.h"
#include "storage/Records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto prefs = DecodePreferences(std::span(data, size));
  if (!prefs) {
    if (prefs.Reason().empty()) std::abort();
    return 0;
  }
  if (prefs->WantedBreaks.size() > MaxStoredBreaks) std::abort();
  for (const SectionRecord& b : prefs->WantedBreaks)
    if (!IsStoredTimeValid(b.StartTime) || !IsStoredTimeValid(b.EndTime)) std::abort();
  const auto again = DecodePreferences(EncodePreferences(*prefs));
  if (!again || !(*again == *prefs)) std::abort();
  return 0;
}
