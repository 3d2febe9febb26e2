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
// text without the blanks at either end.
std::string_view TrimBlanks(std::string_view text);
// Decimal digits of value, padded on the left with blanks to width.
std::string FormatInt(long long value, int width);
// Right-aligns text in width characters; a longer text is kept whole.
std::string PadLeft(std::string_view text, std::size_t width);

// The next code point of strict UTF-8 at s[pos], with pos moved past it; nothing
// (and pos unmoved) for a byte that does not start one: an overlong form, a
// surrogate, a cut sequence.
std::optional<char32_t> NextUtf8CodePoint(std::string_view s, std::size_t& pos);
// Appends the UTF-8 form of u.
void AppendUtf8(std::string& out, char32_t u);
// Control characters of ASCII, DEL and the C1 range.
inline bool IsControlCharacter(char32_t u) { return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0); }

// Text from a file or an argument as a message may show it on a terminal:
// every control character (C0, DEL and C1), every byte that is not part of
// well-formed UTF-8 becomes "?", so no file can move the cursor, retitle,
// clear or recolour the user's terminal through a message. Other UTF-8
// characters stay.
std::string ShownInMessage(std::string_view utf8);
// The same, in double quotes, cut to its first QuotedRoom characters and
// "..." when it is longer than QuotedWhole: a 10 MB field makes a message
// of one short line.
inline constexpr std::size_t QuotedRoom = 40;
inline constexpr std::size_t QuotedWhole = 48;
std::string QuotedInMessage(std::string_view utf8);
// The same without the quotes.
std::string CutForMessage(std::string_view utf8);
