/*
 * Does exact arithmetic on unsigned counts held as 32-bit limbs, least significant first, with
 * 64-bit intermediates for the carries. Zero is the empty list, and a change leaves no zero limb
 * at the top; IsZero, FitsIn64 and the comparisons depend on that.
 */
#include "search/BigCount.h"

#include <algorithm>

BigCount::BigCount(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

// Subtraction and a factor of 0 can leave zero limbs at the top.
void BigCount::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

BigCount& BigCount::operator+=(const BigCount& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    carry += limbs_[i];
    if (i < other.limbs_.size()) carry += other.limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
    // Past the other count's limbs and without a carry, the remaining limbs stay as they are.
    if (carry == 0 && i + 1 >= other.limbs_.size()) break;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  return *this;
}

BigCount& BigCount::operator-=(const BigCount& other) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // 2^32 - 1 starts from limbs {0, 1}: the low limb gives -1, becomes 2^32 - 1 and borrows, the
    // high one becomes 0 and is trimmed.
    std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    limbs_[i] = static_cast<std::uint32_t>(d);
    if (borrow == 0 && i + 1 >= other.limbs_.size()) break;
  }
  Trim();
  return *this;
}

BigCount& BigCount::MultiplyBy(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : limbs_) {
    // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays below 2^64.
    carry += static_cast<std::uint64_t>(limb) * factor;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
  return *this;
}

std::uint32_t BigCount::Mod(std::uint32_t divisor) const {
  std::uint64_t rest = 0;
  // The remainder stays below the divisor, so it fits in 32 bits before each shift.
  for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) rest = ((rest << 32) | *it) % divisor;
  return static_cast<std::uint32_t>(rest);
}

std::uint64_t BigCount::Low64() const {
  std::uint64_t value = 0;
  if (!limbs_.empty()) value = limbs_[0];
  if (limbs_.size() > 1) value |= static_cast<std::uint64_t>(limbs_[1]) << 32;
  return value;
}

std::string BigCount::ToString() const {
  if (IsZero()) return "0";
  std::vector<std::uint32_t> rest(limbs_.begin(), limbs_.end());
  std::string digits;
  while (!rest.empty()) {
    // Divide by 10^9 and take the remainder as nine digits.
    std::uint64_t r = 0;
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
      const std::uint64_t cur = (r << 32) | *it;
      *it = static_cast<std::uint32_t>(cur / 1000000000u);
      r = cur % 1000000000u;
    }
    while (!rest.empty() && rest.back() == 0) rest.pop_back();
    for (int i = 0; i < 9; ++i) {
      digits.push_back(static_cast<char>('0' + r % 10));
      r /= 10;
      // Only the topmost group drops its leading zeros. 5000000007 gives 7 and eight zeros first,
      // then the single digit 5, and is reversed at the end.
      if (rest.empty() && r == 0) break;
    }
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string GroupedCount(const BigCount& n) {
  const std::string digits = n.ToString();
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three, but not before the first digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::strong_ordering operator<=>(const BigCount& a, const BigCount& b) {
  // With no zero limbs at the top, the longer count is the larger.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  return std::strong_ordering::equal;
}
