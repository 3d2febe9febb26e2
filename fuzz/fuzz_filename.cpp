// Any text as an output file name: an accepted name never leaves the working
// directory.
#include <cstdlib>
#include <string_view>

#include "console/LineEditor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  if (!IsAcceptableFileName(name)) return 0;
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
      name == "..")
    std::abort();
  return 0;
}
