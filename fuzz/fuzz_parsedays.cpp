// Any text as typed weekdays: bit 7 is never set and the printed form reads
// back as the same set. The loose reader of files agrees with the strict one
// wherever that one takes the text.
#include <cstdlib>
#include <string_view>

#include "model/ClockTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DaySet d = ParseDays(text);
  if (d & 0x80) std::abort();
  const std::string shown = FormatDays(d);
  if (shown.size() > 11 || ParseDays(shown) != d) std::abort();
  const DaySet loose = ParseDaysLoosely(text);
  if ((loose & 0x80) || (d != 0 && loose != d)) std::abort();
  return 0;
}
