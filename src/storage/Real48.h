#pragma once
#include <array>
#include <cstdint>

// The 6-byte real of the stored files: byte 0 the exponent biased by 129 (0
// means the value 0), bytes 1..5 a 39-bit fraction, least significant byte
// first, bit 7 of byte 5 the sign. Value: (-1)^sign * (1 + f / 2^39) * 2^(e - 129).
using Real48 = std::array<std::uint8_t, 6>;

// Rounds to the nearest 39-bit fraction; values too small for the format
// store as 0, too large ones as the largest magnitude.
Real48 EncodeReal48(double value);
double DecodeReal48(const std::uint8_t* bytes);
inline double DecodeReal48(const Real48& bytes) { return DecodeReal48(bytes.data()); }
// Encodes value into the six bytes at `at` of a record image.
inline void PutReal48(std::uint8_t* at, double value) {
  const Real48 r = EncodeReal48(value);
  for (std::size_t i = 0; i < r.size(); ++i) at[i] = r[i];
}
