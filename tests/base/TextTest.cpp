/*
 * Tables of cases pin down the strict parsing of a whole int and the making of arbitrary text fit
 * to show in a message, bare or quoted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Text.h"

namespace {

// Blanks may lead but not trail, and a sign needs digits after it. The long numbers sit on each
// end of a 32-bit int and one past it.
TEST(ReadWholeInteger, ReadsAWholeSignedNumberThatFits) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"1a", std::nullopt},
      {"1 ", std::nullopt},
      {"  12", 12},
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWholeInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

// Seven question marks follow "owned": one each for BEL, CR, DEL, the two-byte U+009B and the lone
// 0x9B, then one for each byte of the cut sequence. Quoting leaves 48 characters whole but cuts 49
// to 40 and three dots.
TEST(ShownInMessage, ControlsAndBrokenBytesBecomeQuestionMarksAndLongQuotesAreCut) {
  const struct {
    std::string text, shown, quoted;
  } cases[] = {
      {"plain", "plain", "\"plain\""},
      {"caf\u00E9 \u20AC", "caf\u00E9 \u20AC", "\"caf\u00E9 \u20AC\""},
      // An escape sequence that would retitle the terminal, CR, BEL, DEL, a C1
      // CSI (U+009B), a lone byte 0x9B and a cut sequence.
      {"\x1b]0;owned\a\r\x7f\u009b\x9b\xE2\x82", "?]0;owned???????", "\"?]0;owned???????\""},
      {std::string(48, 'x'), std::string(48, 'x'), "\"" + std::string(48, 'x') + "\""},
      {std::string(49, 'x'), std::string(49, 'x'), "\"" + std::string(40, 'x') + "...\""},
      // Cut after whole characters, never inside one.
      {std::string(10'000'000, 'y') + "\u00E9", std::string(10'000'000, 'y') + "\u00E9",
       "\"" + std::string(40, 'y') + "...\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownInMessage(c.text), c.shown);
    EXPECT_EQ(QuotedInMessage(c.text), c.quoted);
  }
  // Each accent takes two bytes, so keeping 40 of them (80 bytes) shows that the cut counts
  // characters.
  std::string accents;
  for (int i = 0; i < 50; ++i) accents += "\u00E9";
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\u00E9";
  EXPECT_EQ(QuotedInMessage(accents), "\"" + forty + "...\"");
}
