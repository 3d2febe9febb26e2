/*
 * Checks from a table which texts ReadWholeInteger accepts as an int, including both limits of a
 * 32-bit int and the first values beyond them.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Leading blanks pass, a trailing one does not. The lowest int is written as -2147483647 - 1
// because 2147483648 does not fit an int.
TEST(ReadWholeInteger, ReadsAWholeSignedNumberThatFits) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"", std::nullopt},          {" ", std::nullopt},          {"-", std::nullopt},
      {"1a", std::nullopt},        {"1 ", std::nullopt},         {"  12", 12},
      {"-5", -5},                  {"+7", 7},                    {"007", 7},
      {"2147483647", 2147483647},  {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadWholeInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
