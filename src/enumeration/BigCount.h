#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// An exact unsigned count of any size: the number of combinations of a class
// set is a product over up to 50 classes and easily passes 64 bits.
class BigCount {
 public:
  BigCount() = default;
  BigCount(std::uint64_t value);  // NOLINT: a count converts from a plain number

  BigCount& operator+=(const BigCount& other);
  BigCount& operator+=(std::uint64_t value) { return *this += BigCount(value); }
  // Multiplies by a factor below 2^32.
  BigCount& MultiplyBy(std::uint32_t factor);
  // The remainder of a division by a divisor from 1 to 2^32 - 1.
  std::uint32_t Mod(std::uint32_t divisor) const;

  bool IsZero() const { return limbs_.empty(); }
  bool FitsIn64() const { return limbs_.size() <= 2; }
  // Meaningful only when FitsIn64().
  std::uint64_t Low64() const;
  std::string ToString() const;

  friend bool operator==(const BigCount&, const BigCount&) = default;
  friend std::strong_ordering operator<=>(const BigCount& a, const BigCount& b);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};
