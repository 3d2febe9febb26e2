/*
 * Builds the raw bytes of slot records for tests. Str makes the fixed-size text fields, and Cat
 * joins them with numbers and link markers into class and section records, which a test can join
 * again with Cat.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "support/Files.h"

using Bytes = std::vector<std::uint8_t>;

// A short-string field as stored: the length byte, the text, zeros to fill.
inline Bytes Str(std::size_t room, std::string_view text) {
  // Str(4, "1") gives five bytes: 1, '1', 0, 0, 0.
  Bytes b(room + 1, 0);
  b[0] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size() && i < room; ++i) b[1 + i] = static_cast<std::uint8_t>(text[i]);
  return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline const Bytes LinkOn{1, 0, 0, 0};
inline const Bytes LinkOff{0, 0, 0, 0};

inline Bytes Header(std::string_view description) { return Str(50, description); }

inline Bytes ClassBytesOf(std::string_view code, std::string_view name, std::uint8_t credits, std::uint8_t optional,
                          bool hasSections) {
  const Bytes& link = hasSections ? LinkOn : LinkOff;
  // Always 64 bytes: 11 + 41 + 4 + 4 + 4; hasSections sets both links alike.
  return Cat({Str(10, code), Str(40, name), {credits, 0, optional, 1}, link, link});
}

// Times are given as their 6-byte reals.
inline Bytes SectionBytesOf(std::string_view text, std::string_view number, const Bytes& start, const Bytes& end,
                            std::uint8_t days, bool hasNext) {
  return Cat({Str(20, text), Str(4, number), start, end, {days}, hasNext ? LinkOn : LinkOff});
}

// The first byte is the exponent biased by 129, the last holds the top fraction bits: 0x85 gives
// 16, and 0x08 adds 8/128 of it, making 17.
inline const Bytes Real8{0x84, 0, 0, 0, 0, 0x00};
inline const Bytes Real12{0x84, 0, 0, 0, 0, 0x40};
inline const Bytes Real17{0x85, 0, 0, 0, 0, 0x08};
