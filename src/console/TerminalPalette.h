#pragma once
#include <cstdint>
#include <string>

#include "base/TextModes.h"

// How an attribute byte of the text screen looks on a terminal with a given
// number of colours: colour numbers as curses and ANSI number them (0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 bright,
// 16-255 the 256-colour cube and greys), -1 on a terminal without colours.
struct CellStyle {
  int Fg = 7;
  int Bg = 0;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Text mode 2 (black and white) is drawn in greys of the colours' brightness.
// With 16 colours or more the bright PC colours are the terminal's bright
// colours; with 8 a bright foreground is drawn bold, which most such
// terminals show brighter.
CellStyle StyleForAttribute(std::uint8_t attr, VideoMode mode, int colors);

// The ANSI select-graphic-rendition sequence that sets exactly this style.
std::string AnsiSgr(const CellStyle& style);
