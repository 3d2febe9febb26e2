/*
 * Stateless text helpers: upper-casing, strict reading of an int, and left padding, which
 * FormatInt shares through PadLeft.
 */
#include "base/Text.h"

#include <limits>

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperCaseChar(c);
  return s;
}

std::optional<int> ReadWholeInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  // Accumulated as a negative number, whose range is the larger one.
  constexpr int Lowest = std::numeric_limits<int>::min();
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int digit = text[i] - '0';
    // Tests before multiplying, since int overflow is undefined: with 32-bit int, -214748364 may
    // still take 8, giving the minimum, but not 9.
    if (value < (Lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  // The minimum has no positive counterpart, so 2147483648 is refused while -2147483648 is
  // accepted.
  if (!negative && value == Lowest) return std::nullopt;
  return negative ? value : -value;
}

std::string FormatInt(long long value, int width) {
  // A negative width would become a huge size_t.
  return PadLeft(std::to_string(value), static_cast<std::size_t>(width < 0 ? 0 : width));
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}
