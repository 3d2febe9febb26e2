/*
 * Checks the 6-byte real codec against fixed images and by round trips, then the 43-byte section
 * record that uses it. Times are hours plus hundredths, so 13:45 is 13.45, which has no exact
 * binary form; the time loop therefore compares text and minutes. The record test damages copies
 * of one sound encoding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/ClockTime.h"
#include "storage/Real48.h"
#include "storage/Records.h"

namespace {

struct RealCase {
  double value;
  Real48 bytes;
};

TEST(Real48, KnownImages) {
  // Byte 0 is the exponent, 0x81 for 2^0; byte 5 has the sign on top, then the leading fraction
  // bits. 17 is 16 * 1.0625, hence 0x81 + 4 = 0x85 and 1/16 as 0x08.
  const RealCase cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0}},    {1.0, {0x81, 0, 0, 0, 0, 0}},     {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {8.0, {0x84, 0, 0, 0, 0, 0}}, {17.0, {0x85, 0, 0, 0, 0, 0x08}}, {12.0, {0x84, 0, 0, 0, 0, 0x40}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeReal48(c.value), c.bytes) << c.value;
    EXPECT_EQ(DecodeReal48(c.bytes), c.value) << c.value;
  }
}

TEST(Real48, ExponentZeroIsZeroWhateverFollows) {
  const Real48 junk{0, 0xFF, 0x12, 0x34, 0x56, 0xFF};
  EXPECT_EQ(DecodeReal48(junk), 0.0);
}

TEST(Real48, EveryTimeAndWeightReadsBackTheSame) {
  for (int h = 0; h < 24; ++h)
    for (int m = 0; m < 60; ++m) {
      const double t = h + m / 100.0;
      const double back = DecodeReal48(EncodeReal48(t));
      EXPECT_EQ(FormatTime(back), FormatTime(t));
      EXPECT_EQ(MinuteIndex(back), h * 60 + m);
    }
  for (int r = 0; r <= 10; ++r) {
    const double w = (r - 5) / 5.0;
    const double back = DecodeReal48(EncodeReal48(w));
    EXPECT_NEAR(back, w, 1e-11);
    EXPECT_EQ(std::lround(back * 5 + 5), r);
  }
}

TEST(Real48, RoundsToNearestFraction) {
  // The excess is 1.5 steps of 2^-39, so cutting off would leave 1 in byte 1.
  const double value = 1.0 + 3.0 / 1099511627776.0;  // 1 + 3 * 2^-40, between two 39-bit steps
  EXPECT_EQ(EncodeReal48(value)[1], 2);              // rounded up to 1 + 2 * 2^-40
}

TEST(Records, SectionRoundTripAndDamage) {
  const SectionRecord s{"B7", "01", 8.0, 8.5, 0x15};
  const SectionBytes b = EncodeSectionRecord(s, true);
  auto d = DecodeSectionRecord(b);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Section, s);
  EXPECT_TRUE(d->HasNext);

  SectionBytes longText = b;
  longText[21] = 5;  // the number field holds at most 4
  EXPECT_FALSE(DecodeSectionRecord(longText));

  SectionBytes badTime = b;
  // 99.0 encodes without trouble but is no clock time; the start time fills bytes 26 to 31.
  const Real48 t = EncodeReal48(99.0);
  std::copy(t.begin(), t.end(), badTime.begin() + 26);
  EXPECT_FALSE(DecodeSectionRecord(badTime));

  EXPECT_FALSE(DecodeSectionRecord(std::span(b).first(42)));
}

}  // namespace
