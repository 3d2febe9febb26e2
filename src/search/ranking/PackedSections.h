#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Schedule.h"

namespace ranking {

// The sections of a schedule packed into a few 64-bit words, for the
// schedules a ranking keeps: each class in as many bits as its sections
// and "none" need (none packed as the number of sections, after every
// section), class 0 in the highest bits of the first word. Comparing the
// words in order as unsigned numbers so compares the schedules as the
// search of "[1]" finds them: class by class in the table's order, by
// section number, none last.
class SectionPacking {
 public:
  SectionPacking() = default;
  // sections[c]: how many sections class c has.
  explicit SectionPacking(const std::vector<std::size_t>& sections) {
    std::uint32_t word = 0, left = 64;
    for (const std::size_t count : sections) {
      const auto width = static_cast<std::uint32_t>(std::bit_width(count));
      if (width > left) {
        ++word;
        left = 64;
      }
      left -= width;
      // A class without sections takes no bits (its field is always none,
      // at shift 0: a shift by 64 would be undefined).
      fields_.push_back({word, width == 0 ? 0 : left, width == 0 ? 0 : ~std::uint64_t{0} >> (64 - width),
                         static_cast<std::uint16_t>(count)});
    }
    words_ = word + 1;
  }

  std::size_t Words() const { return words_; }
  std::size_t Classes() const { return fields_.size(); }

  // The section of class c (NoSection for none).
  std::uint16_t At(const std::uint64_t* packed, std::size_t c) const {
    const Field& f = fields_[c];
    const auto v = static_cast<std::uint16_t>((packed[f.word] >> f.shift) & f.mask);
    return v == f.none ? NoSection : v;
  }
  // Puts section s (NoSection for none) as class c's into packed, whose
  // bits of that class are 0.
  void Put(std::uint64_t* packed, std::size_t c, std::uint16_t s) const {
    const Field& f = fields_[c];
    packed[f.word] |= std::uint64_t{s == NoSection ? f.none : s} << f.shift;
  }
  // Packs into to (Words() words) the section at(c) of every class c.
  template <typename SectionAt>
  void PackAll(std::uint64_t* to, SectionAt at) const {
    std::fill(to, to + words_, std::uint64_t{0});
    for (std::size_t c = 0; c < fields_.size(); ++c) Put(to, c, at(c));
  }
  // Whether a comes before b in found order.
  bool Before(const std::uint64_t* a, const std::uint64_t* b) const {
    for (std::size_t w = 0; w < words_; ++w)
      if (a[w] != b[w]) return a[w] < b[w];
    return false;
  }
  bool Same(const std::uint64_t* a, const std::uint64_t* b) const {
    for (std::size_t w = 0; w < words_; ++w)
      if (a[w] != b[w]) return false;
    return true;
  }

 private:
  struct Field {
    std::uint32_t word;
    std::uint32_t shift;
    std::uint64_t mask;
    std::uint16_t none;
  };
  std::vector<Field> fields_;
  std::size_t words_ = 1;
};

}  // namespace ranking
