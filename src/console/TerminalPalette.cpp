#include "console/TerminalPalette.h"

#include <array>

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to the
// terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kPcToTerminal = {0, 4, 2, 6, 1, 5, 3, 7};

// Brightness (0-255) of the 16 PC colours as a VGA shows them.
constexpr std::array<int, 16> kLuminance = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};

// The nearest grey of the 256-colour palette: 16 is black, 231 white and
// 232-255 the ramp 8, 18, ..., 238.
int Grey256(int level) {
  if (level < 4) return 16;
  if (level > 246) return 231;
  int step = (level - 8 + 5) / 10;
  if (step < 0) step = 0;
  if (step > 23) step = 23;
  return 232 + step;
}

// Four greys: black, dark grey, light grey, white, as 0-3.
int Grey4(int level) { return level < 43 ? 0 : level < 128 ? 1 : level < 213 ? 2 : 3; }

CellStyle GreyStyle(int fg, int bg, int colors) {
  CellStyle s;
  const int fl = kLuminance[static_cast<std::size_t>(fg)];
  const int bl = kLuminance[static_cast<std::size_t>(bg)];
  if (colors >= 256) {
    s.Fg = Grey256(fl);
    s.Bg = Grey256(bl);
    return s;
  }
  constexpr std::array<int, 4> k16 = {0, 8, 7, 15};
  const int fg4 = Grey4(fl);
  const int bg4 = Grey4(bl);
  if (colors >= 16) {
    s.Fg = k16[static_cast<std::size_t>(fg4)];
    s.Bg = k16[static_cast<std::size_t>(bg4)];
    return s;
  }
  // Eight colours: black and white, bold for the brighter of each pair.
  s.Fg = fg4 >= 2 ? 7 : 0;
  s.Bold = fg4 == 1 || fg4 == 3;
  s.Bg = bg4 >= 2 ? 7 : 0;
  return s;
}

}  // namespace

CellStyle StyleForAttribute(std::uint8_t attr, VideoMode mode, int colors) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellStyle s;
  if (colors < 8) {
    // No colours at all: a coloured background shows as reverse video.
    s.Fg = -1;
    s.Bg = -1;
    s.Bold = (fg & 8) != 0;
    s.Reverse = bg != 0;
  } else if (mode == VideoMode::Bw80x25) {
    s = GreyStyle(fg, bg, colors);
  } else {
    s.Fg = kPcToTerminal[static_cast<std::size_t>(fg & 7)];
    if ((fg & 8) != 0) {
      if (colors >= 16)
        s.Fg += 8;
      else
        s.Bold = true;
    }
    s.Bg = kPcToTerminal[static_cast<std::size_t>(bg)];
  }
  s.Blink = (attr & 0x80) != 0;
  return s;
}

namespace {

void AppendColour(std::string& out, int colour, int base, int brightBase) {
  if (colour < 0) return;
  out += ';';
  if (colour < 8)
    out += std::to_string(base + colour);
  else if (colour < 16)
    out += std::to_string(brightBase + colour - 8);
  else
    out += std::to_string(base + 8) + ";5;" + std::to_string(colour);
}

}  // namespace

std::string AnsiSgr(const CellStyle& style) {
  std::string out = "\033[0";
  if (style.Bold) out += ";1";
  if (style.Blink) out += ";5";
  if (style.Reverse) out += ";7";
  AppendColour(out, style.Fg, 30, 90);
  AppendColour(out, style.Bg, 40, 100);
  out += 'm';
  return out;
}
