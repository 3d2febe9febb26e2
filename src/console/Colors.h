#pragma once
#include <cstdint>

// The 16 colours of the PC text screen, by their attribute codes.
enum class PcColor : std::uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

constexpr std::uint8_t ColorCode(PcColor c) { return static_cast<std::uint8_t>(c); }

// What a piece of the screen is. The colours of each role are given once,
// in ColorsOf.
enum class ColorRole : std::uint8_t {
  NormalText,  // menus, forms, lists
  Field,       // the line editor's field
  StatusLine,  // the bottom row's messages
  Farewell,    // the line written at exit
};

struct RoleColors {
  PcColor Foreground;
  PcColor Background;
};

constexpr RoleColors ColorsOf(ColorRole role) {
  switch (role) {
    case ColorRole::NormalText: break;
    case ColorRole::Field: return {PcColor::Yellow, PcColor::Blue};
    case ColorRole::StatusLine: return {PcColor::White, PcColor::Red};
    case ColorRole::Farewell: return {PcColor::Yellow, PcColor::Blue};
  }
  return {PcColor::LightGray, PcColor::Black};
}
