#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "search/ClassSets.h"
#include "search/SearchSpace.h"

using namespace classsets;

namespace {

// Narrowing through the clash rows gives exactly what testing the choices
// one by one gives, for every choice against every later class it can clash
// with, and only classes that really can clash are left out as neighbours.
TEST(SearchSpace, ClashRowsAgreeWithTheClashTest) {
  std::mt19937 rng(99);
  const RandomShape shape{.MaxClasses = 7, .MaxSections = 70, .FirstMinute = 8 * 60, .LastMinute = 14 * 60, .MaxDays = 2};
  for (int round = 0; round < 40; ++round) {
    const ClassTable table = RandomClassSet(rng, shape);
    SearchSpace space;
    ASSERT_EQ(space.Build(table, 4, {}), SearchSpace::Status::Ready);
    bool neighbours = false;
    for (int k = 0; k < space.ClassCount(); ++k) neighbours = neighbours || !space.LaterNeighbours(k).empty();
    if (neighbours && !space.Empty()) {
      ASSERT_TRUE(space.HasRows());
    }
    for (int k = 0; k < space.ClassCount(); ++k) {
      const auto& later = space.LaterNeighbours(k);
      for (int j = k + 1; j < space.ClassCount(); ++j) {
        bool clash = false;
        for (const Choice& a : space.Choices(k))
          for (const Choice& b : space.Choices(j)) clash = clash || ChoicesClash(a, b);
        if (clash) {
          ASSERT_NE(std::find(later.begin(), later.end(), j), later.end()) << k << " " << j;
        }
      }
      for (std::size_t n = 0; n < later.size(); ++n) {
        const int j = later[n];
        std::vector<DomainWord> viaRows(space.Words(j)), oneByOne(space.Words(j));
        for (std::size_t i = 0; i < space.Choices(k).size(); ++i) {
          const bool a = space.NarrowLater(k, i, n, space.Domain(j), viaRows.data());
          const std::size_t b = space.Narrow(k, i, j, space.Domain(j), oneByOne.data());
          ASSERT_EQ(a, b != 0);
          ASSERT_EQ(viaRows, oneByOne);
        }
      }
    }
  }
}

// Arc consistency removes exactly the choices that fit no choice of some
// other class, and a pair that always clashes empties the space at once.
TEST(SearchSpace, PruningKeepsWhatCanBeTakenAndEmptiesADeadPair) {
  ClassTable t;
  t.Classes.push_back(Class("A", {Section(9.00, 9.50, Mon), Section(11.00, 11.50, Mon)}));
  t.Classes.push_back(Class("B", {Section(9.30, 10.30, Mon), Section(9.00, 9.10, Mon | Tue)}));
  t.Classes.push_back(Class("C", {Section(9.00, 9.50, Mon)}, {.Optional = true}));
  SearchSpace space;
  ASSERT_EQ(space.Build(t, 4, {}), SearchSpace::Status::Ready);
  EXPECT_FALSE(space.Empty());
  EXPECT_EQ(space.Live(0), 1u);  // A's 9:00 section fits neither of B's
  EXPECT_FALSE(space.IsLive(0, 0));
  EXPECT_EQ(space.Live(1), 2u);
  // C's section fits neither of B's; leaving C out always fits.
  EXPECT_EQ(space.Live(2), 1u);
  EXPECT_TRUE(space.IsLive(2, 1));
  EXPECT_EQ(space.AnySchedule(1000, {}), SearchSpace::Existence::Yes);

  t.Classes.push_back(Class("D", {Section(11.00, 12.00, Mon)}));
  SearchSpace dead;
  ASSERT_EQ(dead.Build(t, 4, {}), SearchSpace::Status::Ready);
  EXPECT_TRUE(dead.Empty());
  EXPECT_EQ(dead.AnySchedule(1000, {}), SearchSpace::Existence::No);
}

// Three classes for two hours: no pair clashes always, so only the
// existence check sees it, and with too little work it says it cannot tell.
TEST(SearchSpace, ExistenceCheckFindsAPigeonholeOrGivesUp) {
  const ClassTable t = Pigeonhole(3, 2, 2);
  SearchSpace space;
  ASSERT_EQ(space.Build(t, 4, {}), SearchSpace::Status::Ready);
  EXPECT_FALSE(space.Empty());
  EXPECT_EQ(space.AnySchedule(1'000'000, {}), SearchSpace::Existence::No);
  EXPECT_EQ(space.AnySchedule(1, {}), SearchSpace::Existence::Unknown);
  EXPECT_EQ(space.AnySchedule(1'000'000, [] { return true; }), SearchSpace::Existence::No);
}

}  // namespace

// The pigeonhole is a group of its own, so it is decided alone, whatever the
// easy classes before it (their 4^12 prefixes each met it again before).
TEST(SearchSpace, ExistenceCheckDecidesEachGroupOnItsOwn) {
  const ClassTable t = PigeonholeBehindDistinctStates(12, 4, 6);
  SearchSpace space;
  ASSERT_EQ(space.Build(t, 4, {}), SearchSpace::Status::Ready);
  const auto groups = space.Groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].size(), 13u);  // the easy classes and the last class
  EXPECT_EQ(groups[1], (std::vector<int>{12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(space.HardGroups(), groups);
  EXPECT_EQ(space.AnySchedule(1'000'000, {}), SearchSpace::Existence::No);

  // Free classes (their "no section" is live) decide nothing and join no
  // group; the pigeonhole alone still says No.
  ClassTable withFree = Pigeonhole(3, 2, 3, false, true);
  SearchSpace free;
  ASSERT_EQ(free.Build(withFree, 4, {}), SearchSpace::Status::Ready);
  EXPECT_EQ(free.Groups().size(), 4u);
  EXPECT_EQ(free.HardGroups(), (std::vector<std::vector<int>>{{3, 4, 5, 6}}));
  EXPECT_EQ(free.AnySchedule(1'000'000, {}), SearchSpace::Existence::No);
}
