/*
 * Reads integers and UTF-8 out of text, and forms text for alignment and for messages. The message
 * functions at the end all go through AppendShown, which walks the bytes with NextUtf8CodePoint
 * and puts a question mark for what that refuses. Nothing is kept between calls, and bad input
 * comes back as an empty optional, not an exception.
 */
#include "base/Text.h"

#include <limits>

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperCaseChar(c);
  return s;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The second search cannot fail, since a character other than a blank was found above. "  ab "
  // gives first 2 and last 3, so two characters from 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<int> ReadWholeInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, blanks alone or a lone sign end here.
  if (i == text.size()) return std::nullopt;
  // Accumulated as a negative number, whose range is the larger one.
  constexpr int Lowest = std::numeric_limits<int>::min();
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int digit = text[i] - '0';
    // Tests before multiplying, so value never overflows. The division rounds toward zero: with a
    // 32-bit int, -214748364 may still take the digit 8, but for 9 the bound is -214748363 and the
    // text is refused.
    if (value < (Lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  // The lowest int has no positive counterpart, so negating it below would overflow.
  if (!negative && value == Lowest) return std::nullopt;
  return negative ? value : -value;
}

std::string FormatInt(long long value, int width) {
  // A negative width counts as 0; cast directly it would become a huge size.
  return PadLeft(std::to_string(value), static_cast<std::size_t>(width < 0 ? 0 : width));
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string s;
  // Without the test the unsigned subtraction would wrap for a longer text.
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

std::optional<char32_t> NextUtf8CodePoint(std::string_view s, std::size_t& pos) {
  // pos must be below s.size(); the caller sees to that.
  const auto b0 = static_cast<unsigned char>(s[pos]);
  std::size_t extra = 0;
  char32_t u = 0;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, u = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, u = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, u = b0 & 0x07u;
  } else {
    return std::nullopt;
  }
  // pos + extra is the index of the last byte needed.
  if (pos + extra >= s.size()) return std::nullopt;
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Six bits from each following byte: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    u = (u << 6) | (b & 0x3Fu);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // The smallest value for each length catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (u < kSmallest[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return u;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

namespace {

// Appends at most limit characters of utf8 as shown; the number of
// characters the text has in all.
std::size_t AppendShown(std::string& out, std::string_view utf8, std::size_t limit) {
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < utf8.size(); ++chars) {
    const std::size_t at = pos;
    const auto u = NextUtf8CodePoint(utf8, pos);
    // A refused byte leaves pos where it was, so without this step the loop would never end. Each
    // such byte counts as one character.
    if (!u) ++pos;
    // Past the limit the characters are still counted, because CutForMessage needs the full
    // number.
    if (chars < limit) {
      if (!u || IsControlCharacter(*u))
        out += '?';
      else
        out.append(utf8.substr(at, pos - at));
    }
  }
  return chars;
}

}  // namespace

std::string ShownInMessage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Text never has more characters than bytes, so this limit cuts nothing.
  AppendShown(out, utf8, utf8.size());
  return out;
}

std::string CutForMessage(std::string_view utf8) {
  std::string shown;
  // 48 characters stay whole; 49 become the first 40 and three dots.
  if (AppendShown(shown, utf8, QuotedWhole) > QuotedWhole) {
    shown.clear();
    AppendShown(shown, utf8, QuotedRoom);
    shown += "...";
  }
  return shown;
}

std::string QuotedInMessage(std::string_view utf8) { return "\"" + CutForMessage(utf8) + "\""; }
