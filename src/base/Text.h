#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text rules every layer shares: case, numbers in fields, alignment.

// a to z become A to Z; every other character stays (no locale).
inline char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperCase(std::string_view text);
// The one integer reader: text as a signed decimal integer after leading
// blanks; nothing unless all the rest reads and the value fits an int.
std::optional<int> ReadWholeInteger(std::string_view text);
// Decimal digits of value, padded on the left with blanks to width.
std::string FormatInt(long long value, int width);
// Right-aligns text in width characters; a longer text is kept whole.
std::string PadLeft(std::string_view text, std::size_t width);
