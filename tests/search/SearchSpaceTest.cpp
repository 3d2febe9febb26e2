#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "search/ClassSets.h"
#include "search/ReferenceEnumeration.h"
#include "search/SearchSpace.h"

using namespace classsets;

namespace {

// Narrowing through the clash rows gives exactly what testing the choices
// one by one gives, for every choice against every later class it can clash
// with, and only classes that really can clash are left out as neighbours;
// sections of several meetings and with links too, whose compatibility is
// that of the reference search (every meeting pair and every link looked at
// directly).
TEST(SearchSpace, ClashRowsAgreeWithTheClashTest) {
  std::mt19937 rng(99);
  const RandomShape plain{
      .MaxClasses = 7, .MaxSections = 70, .FirstMinute = 8 * 60, .LastMinute = 14 * 60, .MaxDays = 2};
  RandomShape linked = plain;
  linked.MoreMeetingsShare = 0.3;
  linked.LinkedShare = 0.4;
  for (int round = 0; round < 60; ++round) {
    const ClassTable table = RandomClassSet(rng, round % 3 == 2 ? linked : plain);
    const std::vector<std::vector<LinkTarget>> resolved = ResolveLinks(table);
    SearchSpace space;
    ASSERT_EQ(space.Build(table, {}), SearchSpace::Status::Ready);
    bool neighbours = false;
    for (int k = 0; k < space.ClassCount(); ++k) neighbours = neighbours || !space.LaterNeighbours(k).empty();
    if (neighbours && !space.Empty()) {
      ASSERT_TRUE(space.HasRows());
    }
    for (int k = 0; k < space.ClassCount(); ++k) {
      const auto& later = space.LaterNeighbours(k);
      for (int j = k + 1; j < space.ClassCount(); ++j) {
        bool clash = false;
        for (std::size_t a = 0; a < space.Choices(k).size(); ++a)
          for (std::size_t b = 0; b < space.Choices(j).size(); ++b) {
            const bool compatible = space.Compatible(k, a, j, b);
            clash = clash || !compatible;
            // Against the reference's own test, for the choices still live.
            if (!space.IsLive(k, a) || !space.IsLive(j, b)) continue;
            std::vector<const SectionRecord*> chosen(table.Classes.size(), nullptr);
            const auto section = [&](int c, std::size_t x) -> const SectionRecord* {
              const std::uint16_t at = space.Choices(c)[x].Section;
              return at == NoSection ? nullptr : &table.Classes[static_cast<std::size_t>(c)].Sections[at];
            };
            chosen[static_cast<std::size_t>(k)] = section(k, a);
            chosen[static_cast<std::size_t>(j)] = section(j, b);
            const SectionRecord* x = chosen[static_cast<std::size_t>(k)];
            const SectionRecord* y = chosen[static_cast<std::size_t>(j)];
            const auto linksMet = [&](int c, const SectionRecord* s) {
              // Links to a class other than the pair's are not this pair's business.
              if (s == nullptr || s->Links.empty()) return true;
              const std::vector<LinkTarget>& targets = resolved[static_cast<std::size_t>(c)];
              const int to =
                  targets[static_cast<std::size_t>(s - table.Classes[static_cast<std::size_t>(c)].Sections.data())]
                      .Class;
              return (to != k && to != j) ||
                     reference::LinksMet(table.Classes, static_cast<std::size_t>(c), *s, chosen);
            };
            const bool expected = !(x && y && reference::Clash(*x, *y)) && linksMet(k, x) && linksMet(j, y);
            ASSERT_EQ(compatible, expected) << k << ":" << a << " " << j << ":" << b;
          }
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
  ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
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
  ASSERT_EQ(dead.Build(t, {}), SearchSpace::Status::Ready);
  EXPECT_TRUE(dead.Empty());
  EXPECT_EQ(dead.AnySchedule(1000, {}), SearchSpace::Existence::No);
}

// A lab that goes only with one lecture is that lecture class's neighbour
// and in its group whatever their times, the lecture's "no section" is no
// free choice any more, and pruning follows the link: the lecture it needs
// clashes with a compulsory class, so the lab has no choice left.
TEST(SearchSpace, LinksJoinClassesAndPruneByTheSectionsTheyName) {
  ClassTable t;
  t.Classes.push_back(Class("LAB", {WithLinks(Section(14.00, 15.50, Tue, "1"), {{"LEC", "B"}}),
                                    WithLinks(Section(14.00, 15.50, Wed, "2"), {{"LEC", "A"}, {"LEC", "B"}})}));
  t.Classes.push_back(
      Class("LEC", {Section(9.00, 9.50, Mon, "A"), Section(10.00, 10.50, Mon, "B")}, {.Optional = true}));
  t.Classes.push_back(Class("GYM", {Section(8.00, 8.50, Fri)}));
  SearchSpace space;
  ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
  EXPECT_TRUE(space.HasLinks());
  EXPECT_EQ(space.Neighbours(0), (std::vector<int>{1}));
  EXPECT_EQ(space.Groups(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
  EXPECT_EQ(space.HardGroups(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
  EXPECT_EQ(space.Live(1), 2u);  // "no section" of LEC goes with no lab
  EXPECT_FALSE(space.IsLive(1, 2));
  EXPECT_FALSE(space.Compatible(0, 0, 1, 0));
  EXPECT_TRUE(space.Compatible(0, 1, 1, 0));

  t.Classes[2].Sections.push_back(Section(10.30, 11.00, Mon));
  t.Classes[2].Sections.erase(t.Classes[2].Sections.begin());
  SearchSpace dead;
  ASSERT_EQ(dead.Build(t, {}), SearchSpace::Status::Ready);
  EXPECT_EQ(dead.Live(0), 1u);  // lab 1 needs lecture B, which clashes with GYM
  t.Classes[0].Sections.pop_back();
  SearchSpace none;
  ASSERT_EQ(none.Build(t, {}), SearchSpace::Status::Ready);
  EXPECT_TRUE(none.Empty());
}

// Three classes for two hours: no pair clashes always, so only the
// existence check sees it, and with too little work it says it cannot tell.
TEST(SearchSpace, ExistenceCheckFindsAPigeonholeOrGivesUp) {
  const ClassTable t = Pigeonhole(3, 2, 2);
  SearchSpace space;
  ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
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
  ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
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
  ASSERT_EQ(free.Build(withFree, {}), SearchSpace::Status::Ready);
  EXPECT_EQ(free.Groups().size(), 4u);
  EXPECT_EQ(free.HardGroups(), (std::vector<std::vector<int>>{{3, 4, 5, 6}}));
  EXPECT_EQ(free.AnySchedule(1'000'000, {}), SearchSpace::Existence::No);
}
