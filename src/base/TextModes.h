#pragma once
#include <cstdint>

// The PC text modes, by the codes SetTextMode takes; both the console and the
// display settings name them.
enum class VideoMode : std::int16_t {
  Bw80x25 = 2,
  Color80x25 = 3,
  // 80 columns with the 8x8 font: 43 rows on an EGA, 50 on a VGA, 25 on
  // anything else. The two codes act alike; they differ in name only.
  Color80x43 = 299,
  Color80x50 = 306,
};

constexpr bool UsesEightByEightFont(VideoMode mode) {
  return mode == VideoMode::Color80x43 || mode == VideoMode::Color80x50;
}

// The display adapter as detection reports it. Any other code, a failed
// detection among them, is an adapter without the 8x8 font.
enum class Adapter : int { Cga = 1, Mcga = 2, Ega = 3, Ega64 = 4, EgaMono = 5, Vga = 9 };

constexpr bool IsEga(Adapter a) { return a == Adapter::Ega || a == Adapter::Ega64 || a == Adapter::EgaMono; }
constexpr bool HasEightByEightFont(Adapter a) { return IsEga(a) || a == Adapter::Vga; }
// The rows of the 8x8-font modes on that adapter.
constexpr int EightByEightRows(Adapter a) { return a == Adapter::Vga ? 50 : IsEga(a) ? 43 : 25; }
