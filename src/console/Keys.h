#pragma once
#include <cstdint>

// A key as the PC keyboard service delivers it: the character code (0 for
// extended keys such as arrows and function keys) and the scan code.
struct BiosKey {
  std::uint8_t Char = 0;
  std::uint8_t Scan = 0;
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

namespace Key {
inline constexpr BiosKey Enter{13, 0x1C};
inline constexpr BiosKey Esc{27, 0x01};
inline constexpr BiosKey Backspace{8, 0x0E};
inline constexpr BiosKey Tab{9, 0x0F};
inline constexpr BiosKey Left{0, 0x4B};
inline constexpr BiosKey Right{0, 0x4D};
inline constexpr BiosKey Up{0, 0x48};
inline constexpr BiosKey Down{0, 0x50};
inline constexpr BiosKey Home{0, 0x47};
inline constexpr BiosKey End{0, 0x4F};
inline constexpr BiosKey Del{0, 0x53};
inline constexpr BiosKey Insert{0, 0x52};
inline constexpr BiosKey PgUp{0, 0x49};
inline constexpr BiosKey PgDn{0, 0x51};
inline constexpr BiosKey CtrlLeft{0, 0x73};
inline constexpr BiosKey CtrlRight{0, 0x74};
// F1..F10 are 0x3B..0x44; F11 and F12 are 0x85 and 0x86.
constexpr BiosKey F(int n) { return BiosKey{0, static_cast<std::uint8_t>(n <= 10 ? 0x3A + n : 0x85 + (n - 11))}; }
}  // namespace Key

// The key of a printable ASCII character (or Enter, Esc, Backspace, Tab) on a
// US keyboard, with the scan code of the main-block key that produces it.
BiosKey KeyForChar(char c);
