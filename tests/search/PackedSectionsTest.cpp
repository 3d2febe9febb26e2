// The packed sections of the kept schedules: what goes in comes out, and
// the words compare as found order does (section by section in the table's
// order of the classes, none after every section).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "search/ranking/PackedSections.h"

namespace {

std::uint16_t Pick(std::mt19937& rng, std::size_t sections) {
  const std::size_t s = std::uniform_int_distribution<std::size_t>(0, sections)(rng);
  return s == sections ? NoSection : static_cast<std::uint16_t>(s);
}

}  // namespace

TEST(PackedSections, RoundTripAndFoundOrderOverWordEdges) {
  std::mt19937 rng(27);
  // Classes of one section, of a few, of 62,500 and of the most a class
  // holds, so that fields meet the ends of words; and classes of none.
  const std::vector<std::vector<std::size_t>> shapes = {
      {},
      {1},
      {2, 1, 3},
      std::vector<std::size_t>(50, 2),
      {62'500, 62'500, 62'500, 62'500, 62'500},
      {65'535, 1, 65'535, 7, 65'535, 65'535, 300},
      std::vector<std::size_t>(33, 5),
      // Classes without sections (always none), first in a word and after a full one.
      {0},
      {0, 2, 0, 5},
      {65'535, 65'535, 65'535, 65'535, 0, 3}};
  for (const std::vector<std::size_t>& sizes : shapes) {
    SCOPED_TRACE(sizes.size());
    const ranking::SectionPacking packing(sizes);
    for (int round = 0; round < 500; ++round) {
      std::vector<std::uint16_t> a(sizes.size()), b(sizes.size());
      for (std::size_t c = 0; c < sizes.size(); ++c) {
        a[c] = Pick(rng, sizes[c]);
        b[c] = round % 3 == 0 ? a[c] : Pick(rng, sizes[c]);
      }
      if (round % 5 == 0 && !b.empty()) b.back() = Pick(rng, sizes.back());
      std::vector<std::uint64_t> pa(packing.Words(), 0), pb(packing.Words(), 0);
      for (std::size_t c = 0; c < sizes.size(); ++c) {
        packing.Put(pa.data(), c, a[c]);
        packing.Put(pb.data(), c, b[c]);
      }
      for (std::size_t c = 0; c < sizes.size(); ++c) ASSERT_EQ(packing.At(pa.data(), c), a[c]) << "class " << c;
      // NoSection is the largest number: the vectors' own order.
      ASSERT_EQ(packing.Before(pa.data(), pb.data()), a < b);
      ASSERT_EQ(packing.Before(pb.data(), pa.data()), b < a);
      ASSERT_EQ(packing.Same(pa.data(), pb.data()), a == b);
    }
  }
}
