#include "console/Keys.h"

#include <cctype>
#include <string_view>

namespace {

struct Row {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};

// Both strings of a row must line up position by position, since they share scan codes.
constexpr Row kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

}  // namespace

BiosKey KeyForChar(char c) {
  switch (c) {
    case '\r':
    case '\n': return Key::Enter;
    case 27: return Key::Esc;
    case 8: return Key::Backspace;
    case '\t': return Key::Tab;
    case ' ': return BiosKey{' ', 0x39};
    default: break;
  }
  for (const Row& row : kRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      auto pos = keys.find(c);
      if (pos != std::string_view::npos) {
        return BiosKey{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(row.firstScan + pos)};
      }
    }
  }
  return BiosKey{static_cast<std::uint8_t>(c), 0};
}
