/*
 * Converts between double and the 6-byte stored real by splitting the value into a power of two
 * and a 39-bit fraction; decoding rebuilds the value with the same bias and implied leading 1.
 */
#include "storage/Real48.h"

#include <cmath>

namespace {
constexpr double kTwo39 = 549755813888.0;  // 2^39
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
}  // namespace

Real48 EncodeReal48(double value) {
  Real48 out{};
  if (value == 0.0 || std::isnan(value)) return out;
  const bool negative = value < 0;
  int exp = 0;
  const double m = std::frexp(std::fabs(value), &exp);  // |value| = m * 2^exp, m in [0.5, 1)
  // For 8.3, frexp gives m = 0.51875 and exp = 4, so e = 132 and the fraction is 0.0375 * 2^39.
  int e = exp + 128;                                    // (2m) * 2^(exp - 1), biased by 129
  auto f = static_cast<std::uint64_t>(std::nearbyint((2.0 * m - 1.0) * kTwo39));
  if (f > kFractionMask) {  // rounding carried into the next power of two
    f = 0;
    ++e;
  }
  // Byte 0 equal to zero already stands for the value 0, so e = 1 is the smallest exponent that
  // can be stored.
  if (e < 1) return out;
  if (e > 255 || std::isinf(value)) {
    e = 255;
    f = kFractionMask;
  }
  out[0] = static_cast<std::uint8_t>(e);
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(f >> (8 * i));
  out[5] = static_cast<std::uint8_t>(((f >> 32) & 0x7F) | (negative ? 0x80 : 0));
  return out;
}

double DecodeReal48(const std::uint8_t* b) {
  if (b[0] == 0) return 0.0;
  std::uint64_t f = 0;
  for (int i = 0; i < 4; ++i) f |= std::uint64_t{b[1 + i]} << (8 * i);
  f |= std::uint64_t{b[5] & 0x7Fu} << 32;
  const double v = std::ldexp(1.0 + static_cast<double>(f) / kTwo39, b[0] - 129);
  return (b[5] & 0x80) ? -v : v;
}
