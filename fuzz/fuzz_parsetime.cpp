// Any text as a typed time: an accepted time is a time of day whose printed
// form reads back as the same minute. The loose reader of files gives a time
// of day too, and the strict one's wherever that one takes the text.
#include <cstdlib>
#include <string_view>

#include "model/ClockTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ClockTime t = ParseTime(text);
  const ClockTime loose = ParseTimeLoosely(text);
  if (loose != 0 && (MinuteIndex(loose) < 1 || MinuteIndex(loose) > 1439)) std::abort();
  if (t != 0 && loose != t) std::abort();
  if (t == 0) return 0;
  const int minute = MinuteIndex(t);
  if (minute < 0 || minute > 1439) std::abort();
  const std::string shown = FormatTime(t);
  if (shown.size() != 8 || MinuteIndex(ParseTime(shown)) != minute) std::abort();
  return 0;
}
