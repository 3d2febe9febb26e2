#pragma once
// Fuzz bytes as keys, drawn from what the terminal backend can deliver: a
// byte below 0xC0 is a printable character (menus and fields need them most),
// 0xFF takes the next byte as one of the rarer keys (Ctrl+letter controls,
// CP437 characters above 127, more function keys, Alt keys, Ctrl+\ and
// Ctrl+_), and the other bytes are
// the editing, cursor and function keys.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "console/Keys.h"

inline BiosKey FuzzRareKey(std::uint8_t b) {
  static const BiosKey more[] = {BiosKey{0, 0x0F} /* Shift+Tab */,
                                 Key::F(2),
                                 Key::F(5),
                                 Key::F(10),
                                 Key::F(11),
                                 Key::F(12),
                                 BiosKey{0, 0x2D} /* Alt+X */,
                                 BiosKey{0, 0x78} /* Alt+1 */,
                                 BiosKey{0, 0x9B} /* Alt+Left */,
                                 BiosKey{28, 0x2B} /* Ctrl+\ */,
                                 BiosKey{31, 0x0C} /* Ctrl+_ */};
  if (b < 0x40) {
    const int letter = b % 26;
    return BiosKey{static_cast<std::uint8_t>(letter + 1), KeyForChar(static_cast<char>('a' + letter)).Scan};
  }
  if (b < 0xC0) return BiosKey{static_cast<std::uint8_t>(0x80 + (b - 0x40)), 0};
  return more[b % std::size(more)];
}

// Appends the keys of bytes, at most maxKeys of them, through press.
template <typename Press>
void ForEachFuzzKey(std::span<const std::uint8_t> bytes, std::size_t maxKeys, Press press) {
  static const BiosKey special[] = {Key::Enter,     Key::Enter,    Key::Enter,     Key::Enter, Key::Esc,
                                    Key::Backspace, Key::Left,     Key::Right,     Key::Home,  Key::End,
                                    Key::Del,       Key::Up,       Key::Down,      Key::Tab,   Key::PgUp,
                                    Key::PgDn,      Key::CtrlLeft, Key::CtrlRight, Key::F(1),  Key::Insert};
  std::size_t keys = 0;
  for (std::size_t i = 0; i < bytes.size() && keys < maxKeys; ++i, ++keys) {
    const std::uint8_t b = bytes[i];
    if (b < 0xC0)
      press(KeyForChar(static_cast<char>(32 + b % 95)));
    else if (b == 0xFF && i + 1 < bytes.size())
      press(FuzzRareKey(bytes[++i]));
    else
      press(special[b % std::size(special)]);
  }
}
