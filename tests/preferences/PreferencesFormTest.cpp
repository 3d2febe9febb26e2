/*
 * Checks that ratings 0 to 10 map to weights -1 to 1 and back.
 */
#include <gtest/gtest.h>

#include "preferences/PreferencesForm.h"

namespace {

TEST(Rating, TextAndWeightRoundTripEveryRating) {
  for (int r = 0; r <= 10; ++r) {
    const double w = RatingWeight(std::to_string(r));
    EXPECT_EQ(w, (r - 5) / 5.0);
    EXPECT_EQ(RatingText(w), std::to_string(r));
  }
  EXPECT_EQ(RatingWeight(""), -1.0);
  EXPECT_EQ(RatingWeight("07"), (7 - 5) / 5.0);
  EXPECT_EQ(RatingText(-1.05), "0");  // no "-0"
  // 2.0 * 5 + 5 = 15, with no upper cap.
  EXPECT_EQ(RatingText(2.0), "15");
}

}  // namespace
