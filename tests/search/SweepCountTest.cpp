#include <gtest/gtest.h>

#include <random>

#include "model/ClockTime.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/SweepCount.h"

using namespace classsets;

namespace {

// Random weights per choice ("no section" weighs 1, as a folded table has it).
std::vector<std::vector<std::uint32_t>> RandomWeights(std::mt19937& rng, const SearchSpace& space) {
  std::vector<std::vector<std::uint32_t>> w(static_cast<std::size_t>(space.ClassCount()));
  for (int k = 0; k < space.ClassCount(); ++k)
    for (const Choice& c : space.Choices(k))
      w[static_cast<std::size_t>(k)].push_back(
          c.Section == NoSection ? 1u : std::uniform_int_distribution<std::uint32_t>(1, 3)(rng));
  return w;
}

// Both counts from every stored compatible schedule: one each, and the
// product of the weights of its sections.
ScheduleCounts FromAllSchedules(const ClassTable& t, int lastDay, const SearchSpace& space,
                                const std::vector<std::vector<std::uint32_t>>& w) {
  Preferences p;
  p.LastDay = static_cast<std::uint8_t>(lastDay);
  const ScheduleList all = AllSchedules(t, p);
  ScheduleCounts c;
  for (std::size_t i = 0; i < all.size(); ++i) {
    BigCount weighted(1);
    for (int k = 0; k < space.ClassCount(); ++k) {
      const std::uint16_t s = all[i][static_cast<std::size_t>(k)];
      for (std::size_t ch = 0; ch < space.Choices(k).size(); ++ch)
        if (space.Choices(k)[ch].Section == s) weighted.MultiplyBy(w[static_cast<std::size_t>(k)][ch]);
    }
    c.Timetables += 1;
    c.Schedules += weighted;
  }
  return c;
}

// Random weights for the choices of `space`; both sweeps' counts with them
// are those of every stored schedule (the sweep by tables only where every
// section meets once).
void ExpectSweepAgrees(std::mt19937& rng, const ClassTable& t, int lastDay, const SearchSpace& space) {
  const auto w = RandomWeights(rng, space);
  const ScheduleCounts expected = FromAllSchedules(t, lastDay, space, w);
  const std::optional<ScheduleCounts> swept = SweepCount(space, w, 1'000'000);
  ASSERT_TRUE(swept.has_value());
  EXPECT_EQ(swept->Timetables, expected.Timetables);
  EXPECT_EQ(swept->Schedules, expected.Schedules);
  const std::optional<ScheduleCounts> tables = TableSweepCount(space, w, std::size_t{1} << 24);
  ASSERT_EQ(tables.has_value(), !space.HasMoreMeetings());
  if (!tables) return;
  EXPECT_EQ(tables->Timetables, expected.Timetables);
  EXPECT_EQ(tables->Schedules, expected.Schedules);
  EXPECT_EQ(TableSweepCount(space, w, std::size_t{1} << 24, {}, false)->Schedules, expected.Schedules);
}

// The sweep against the stored schedules on generated sets: boundary
// minutes, one-minute sections, optional classes, classes without sections,
// weekends counted or not.
TEST(SweepCount, CountsWhatTheSearchFindsOnGeneratedSets) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ClassTable t = RandomClassSet(rng, SmallSetShapes[round % 3]);
    const int lastDay = round % 4 == 0 ? 6 : 4;
    SearchSpace space;
    ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
    ASSERT_NO_FATAL_FAILURE(ExpectSweepAgrees(rng, t, lastDay, space));
  }
}

// Terms on the hour and half hour, where many choices of different classes
// start in the same minute on other days and optional classes end early;
// weighed up to 2^31 a choice, the sweep by tables counts in 256 bits.
TEST(SweepCount, CountsTermsWhoseChoicesStartTogether) {
  std::mt19937 rng(77);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ClassTable t = LargeTerm(rng, 5 + round % 3, 5, 1 + round % 3);
    SearchSpace space;
    ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
    ASSERT_NO_FATAL_FAILURE(ExpectSweepAgrees(rng, t, 4, space));
    auto heavy = RandomWeights(rng, space);
    for (int k = 0; k < space.ClassCount(); ++k)
      for (std::size_t i = 0; i < space.Choices(k).size(); ++i)
        if (space.Choices(k)[i].Section != NoSection) heavy[static_cast<std::size_t>(k)][i] <<= 30;
    const ScheduleCounts expected = FromAllSchedules(t, 4, space, heavy);
    const std::optional<ScheduleCounts> tables = TableSweepCount(space, heavy, std::size_t{1} << 24);
    ASSERT_TRUE(tables.has_value());
    EXPECT_EQ(tables->Schedules, expected.Schedules);
  }
}

// The same with sections that meet more than once (the sweep then keeps the
// meetings ahead of it); a set with links is left to a count that knows them.
TEST(SweepCount, CountsSectionsOfSeveralMeetingsAndLeavesLinkedSets) {
  std::mt19937 rng(2027);
  int several = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RandomShape shape = SmallSetShapes[round % 3];
    shape.MoreMeetingsShare = 0.4;
    const ClassTable t = RandomClassSet(rng, shape);
    const int lastDay = round % 4 == 0 ? 6 : 4;
    SearchSpace space;
    ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
    several += space.HasMoreMeetings() ? 1 : 0;
    ASSERT_NO_FATAL_FAILURE(ExpectSweepAgrees(rng, t, lastDay, space));
  }
  EXPECT_GT(several, 200);
  ClassTable linked;
  linked.Classes.push_back(Class("LEC", {Section(9.00, 9.50, Mon, "A")}));
  linked.Classes.push_back(Class("LAB", {WithLinks(Section(14.00, 15.50, Tue, "1"), {{"LEC", "A"}})}));
  SearchSpace space;
  ASSERT_EQ(space.Build(linked, {}), SearchSpace::Status::Ready);
  EXPECT_FALSE(SweepCount(space, {{1}, {1}}, 1'000'000).has_value());
  EXPECT_FALSE(TableSweepCount(space, {{1}, {1}}, std::size_t{1} << 24).has_value());
}

// A count past 64 bits (40 classes of 5 sections side by side: 5^40), and
// giving up when the states outgrow the bound.
TEST(SweepCount, CountsPastSixtyFourBitsAndGivesUpPastItsBound) {
  ClassTable t;
  for (int k = 0; k < 40; ++k) {
    std::vector<SectionRecord> sections;
    for (int s = 0; s < 5; ++s)
      sections.push_back(Section(TimeAtMinute(k * 30), TimeAtMinute(k * 30 + 20), static_cast<DaySet>(1u << s)));
    t.Classes.push_back(Class(Code(k + 1), std::move(sections)));
  }
  SearchSpace space;
  ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
  std::vector<std::vector<std::uint32_t>> w(40, std::vector<std::uint32_t>(5, 2));
  const std::optional<ScheduleCounts> swept = SweepCount(space, w, 1'000'000);
  ASSERT_TRUE(swept.has_value());
  BigCount five40(1), ten40(1);
  for (int k = 0; k < 40; ++k) {
    five40.MultiplyBy(5);
    ten40.MultiplyBy(10);
  }
  EXPECT_EQ(swept->Timetables, five40);
  EXPECT_EQ(swept->Schedules, ten40);
  EXPECT_FALSE(SweepCount(space, w, 3).has_value());
}

// The sweep by tables past 64 bits (30 classes of 5 sections side by side,
// weighed 2: 10^30 schedules) and past 128 bits (weighed 10: 50^30), not
// past 256 bits (40 classes weighed 2^20: 5^40 x 2^800), and giving up when
// its tables would pass their bound: every class of a term open all day
// needs a table of 2^classes, and sections a minute apart on every day
// make more weeks of busy days than the tables are for.
TEST(SweepCount, TablesCountPastSixtyFourBitsAndGiveUpPastTheirBounds) {
  const auto sideBySide = [](int classes) {
    ClassTable t;
    for (int k = 0; k < classes; ++k) {
      std::vector<SectionRecord> sections;
      for (int s = 0; s < 5; ++s)
        sections.push_back(Section(TimeAtMinute(k * 30), TimeAtMinute(k * 30 + 20), static_cast<DaySet>(1u << s)));
      t.Classes.push_back(Class(Code(k + 1), std::move(sections)));
    }
    return t;
  };
  SearchSpace space;
  ASSERT_EQ(space.Build(sideBySide(30), {}), SearchSpace::Status::Ready);
  const auto power = [](std::uint32_t base, int n) {
    BigCount p(1);
    for (int i = 0; i < n; ++i) p.MultiplyBy(base);
    return p;
  };
  for (const std::uint32_t weight : {2u, 10u}) {
    SCOPED_TRACE("weight " + std::to_string(weight));
    const std::optional<ScheduleCounts> swept = TableSweepCount(
        space, std::vector<std::vector<std::uint32_t>>(30, std::vector<std::uint32_t>(5, weight)), std::size_t{1} << 20);
    ASSERT_TRUE(swept.has_value());
    EXPECT_EQ(swept->Timetables, power(5, 30));
    EXPECT_EQ(swept->Schedules, power(5 * weight, 30));
  }
  SearchSpace forty;
  ASSERT_EQ(forty.Build(sideBySide(40), {}), SearchSpace::Status::Ready);
  EXPECT_FALSE(TableSweepCount(forty, std::vector<std::vector<std::uint32_t>>(40, std::vector<std::uint32_t>(5, 1u << 20)),
                               std::size_t{1} << 20)
                   .has_value());

  std::mt19937 rng(5);
  const ClassTable open = LargeTerm(rng, 10, 10, 5);
  ASSERT_EQ(space.Build(open, {}), SearchSpace::Status::Ready);
  const std::vector<std::vector<std::uint32_t>> weights = RandomWeights(rng, space);
  EXPECT_FALSE(TableSweepCount(space, weights, std::size_t{1} << 12).has_value());
  ClassTable minutes;
  for (int k = 0; k < 8; ++k) {
    std::vector<SectionRecord> sections;
    for (int s = 0; s < 90; ++s) {
      const int start = 8 * 60 + 20 * k + s % 30;
      sections.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + 10 + (s * 7) % 31),
                                 static_cast<DaySet>(1u << (s % 5) | 1u << ((s * 3 + k) % 5))));
    }
    minutes.Classes.push_back(Class(Code(k + 1), std::move(sections)));
  }
  SearchSpace apart;
  ASSERT_EQ(apart.Build(minutes, {}), SearchSpace::Status::Ready);
  EXPECT_FALSE(TableSweepCount(apart, UnitWeights(apart), std::size_t{1} << 30).has_value());
  EXPECT_TRUE(SweepCount(apart, UnitWeights(apart), 10'000'000).has_value());
  const std::optional<ScheduleCounts> tables = TableSweepCount(space, weights, std::size_t{1} << 26);
  const std::optional<ScheduleCounts> states = SweepCount(space, weights, 10'000'000);
  ASSERT_TRUE(tables && states);
  EXPECT_EQ(tables->Timetables, states->Timetables);
  EXPECT_EQ(tables->Schedules, states->Schedules);
}

}  // namespace
