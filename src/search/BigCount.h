#pragma once
#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// The limbs of a count, least significant first: the first two in place,
// so that a count below 2^64 (nearly every one) needs no allocation; more
// on the heap.
class LimbList {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint32_t* begin() { return onHeap_ ? heap_.data() : inline_.data(); }
  std::uint32_t* end() { return begin() + size_; }
  const std::uint32_t* begin() const { return onHeap_ ? heap_.data() : inline_.data(); }
  const std::uint32_t* end() const { return begin() + size_; }
  auto rbegin() const { return std::make_reverse_iterator(end()); }
  auto rend() const { return std::make_reverse_iterator(begin()); }
  std::uint32_t& operator[](std::size_t i) { return begin()[i]; }
  std::uint32_t operator[](std::size_t i) const { return begin()[i]; }
  std::uint32_t& back() { return begin()[size_ - 1]; }
  std::uint32_t back() const { return begin()[size_ - 1]; }
  void resize(std::size_t n, std::uint32_t fill = 0) {
    if (!onHeap_ && n > Inline) {
      heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
      onHeap_ = true;
    }
    if (onHeap_) {
      heap_.resize(n, fill);
    } else {
      for (std::size_t i = size_; i < n; ++i) inline_[i] = fill;
    }
    size_ = n;
  }
  void push_back(std::uint32_t limb) {
    resize(size_ + 1);
    back() = limb;
  }
  void pop_back() { resize(size_ - 1); }
  friend bool operator==(const LimbList& a, const LimbList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr std::size_t Inline = 2;
  std::array<std::uint32_t, Inline> inline_{};
  std::vector<std::uint32_t> heap_;
  std::size_t size_ = 0;
  bool onHeap_ = false;
};

// An exact unsigned count of any size: the number of combinations of a class
// set is a product over up to 50 classes and easily passes 64 bits.
class BigCount {
 public:
  BigCount() = default;
  BigCount(std::uint64_t value);  // NOLINT: a count converts from a plain number

  BigCount& operator+=(const BigCount& other);
  BigCount& operator+=(std::uint64_t value) { return *this += BigCount(value); }
  // Takes away a count no larger than this one.
  BigCount& operator-=(const BigCount& other);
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
  LimbList limbs_;  // no leading zero limbs
};

// A count with its digits grouped by commas: 41070 gives "41,070".
std::string GroupedCount(const BigCount& n);
