// Any bytes as a SCHED.PRF image: decoding never crashes, and whatever it
// accepts is stored and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "preferences/PreferencesCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto prefs = DecodePreferences(std::span(data, size), error);
  if (!prefs) return 0;
  const auto image = EncodePreferences(*prefs);
  const auto again = DecodePreferences(image, error);
  if (!again || !(*again == *prefs)) std::abort();
  return 0;
}
