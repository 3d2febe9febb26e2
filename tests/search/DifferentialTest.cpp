#include <gtest/gtest.h>

#include <random>

#include "console/ScriptedBackend.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/Infeasibility.h"
#include "search/Rating.h"
#include "search/ReferenceEnumeration.h"
#include "search/ranking/Ranking.h"
#include "shell/ConsoleSearch.h"

using namespace classsets;

namespace {

BigCount Combinations(const ClassTable& t) {
  BigCount n(1);
  for (const ClassRecord& c : t.Classes)
    n.MultiplyBy(static_cast<std::uint32_t>(c.Sections.size() + (c.Sections.empty() || c.Optional == 1 ? 1 : 0)));
  return n;
}

void ExpectSameAsReference(const ClassTable& table, const Preferences& prefs) {
  struct Run {
    ScriptedBackend keys;
    Console con{keys};
    ScheduleList list;
    EnumerationOutcome outcome;
  } ref, fast;
  ref.outcome = reference::FindCompatibleSchedules(ref.con, table, prefs, ref.list);
  fast.outcome = FindCompatibleSchedules(fast.con, table, prefs, fast.list);
  ASSERT_EQ(fast.outcome.Found, ref.outcome.Found);
  ASSERT_EQ(fast.outcome.Tried, ref.outcome.Tried);
  ASSERT_EQ(fast.list.size(), ref.list.size());
  for (std::size_t i = 0; i < ref.list.size(); ++i)
    ASSERT_TRUE(std::equal(fast.list[i].begin(), fast.list[i].end(), ref.list[i].begin(), ref.list[i].end())) << i;
  ASSERT_EQ(fast.con.Screen().Text(), ref.con.Screen().Text());
  ASSERT_EQ(fast.con.Screen().CursorY(), ref.con.Screen().CursorY());
}

struct SearchRun {
  ScriptedBackend keys;
  Console con{keys};
  ScheduleList list;
  EnumerationOutcome outcome;
};

// The pruned search against the straightforward one on many generated class
// sets: the same schedules in the same order, the same count and the same
// screen (so the same number of dots).
TEST(PrunedSearch, AgreesWithTheReferenceOnGeneratedClassSets) {
  std::mt19937 rng(20240611);
  // Crowded mornings (many clashes, pruning high in the tree) and spread-out
  // weeks (most combinations fit), with optional classes in both.
  const RandomShape shapes[] = {
      {.MaxClasses = 8, .MaxSections = 5, .FirstMinute = 8 * 60, .LastMinute = 13 * 60, .MaxDays = 3},
      {.MaxClasses = 7, .MaxSections = 4, .MaxLength = 60, .MaxDays = 2, .OptionalShare = 0.5},
  };
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    const ClassTable table = RandomClassSet(rng, shapes[round % 2]);
    if (BigCount(30000) < Combinations(table)) continue;
    Preferences prefs;
    prefs.LastDay = round % 3 == 0 ? 6 : 4;
    SearchRun ref, fast;
    ref.outcome = reference::FindCompatibleSchedules(ref.con, table, prefs, ref.list);
    fast.outcome = FindCompatibleSchedules(fast.con, table, prefs, fast.list);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(fast.outcome.Found, ref.outcome.Found);
    ASSERT_EQ(fast.outcome.Tried, ref.outcome.Tried);
    ASSERT_EQ(fast.outcome.Tried, Combinations(table));
    ASSERT_EQ(fast.list.size(), ref.list.size());
    for (std::size_t i = 0; i < ref.list.size(); ++i)
      ASSERT_TRUE(std::equal(fast.list[i].begin(), fast.list[i].end(), ref.list[i].begin(), ref.list[i].end())) << i;
    ASSERT_EQ(fast.con.Screen().Text(), ref.con.Screen().Text());
    ASSERT_EQ(fast.con.Screen().CursorY(), ref.con.Screen().CursorY());
    ++compared;
  }
  EXPECT_GT(compared, 1200);
}

// The same with sections that meet more than once and sections that go only
// with sections of another class, weekends considered or not (a clash on
// any day counts either way).
TEST(PrunedSearch, AgreesWithTheReferenceOnSetsWithMeetingsAndLinks) {
  std::mt19937 rng(20270103);
  const RandomShape shapes[] = {
      {.MaxClasses = 8,
       .MaxSections = 5,
       .FirstMinute = 8 * 60,
       .LastMinute = 13 * 60,
       .MaxDays = 2,
       .MoreMeetingsShare = 0.4},
      {.MaxClasses = 7, .MaxSections = 4, .MaxLength = 60, .MaxDays = 2, .OptionalShare = 0.5, .LinkedShare = 0.4},
      {.MaxClasses = 7,
       .MaxSections = 5,
       .FirstMinute = 8 * 60,
       .LastMinute = 15 * 60,
       .MaxDays = 2,
       .OptionalShare = 0.4,
       .MoreMeetingsShare = 0.3,
       .LinkedShare = 0.3},
  };
  int compared = 0, withLinks = 0, withMeetings = 0;
  for (int round = 0; round < 1500; ++round) {
    const ClassTable table = RandomClassSet(rng, shapes[round % 3]);
    if (BigCount(30000) < Combinations(table)) continue;
    Preferences prefs;
    prefs.LastDay = round % 2 == 0 ? 6 : 4;
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSameAsReference(table, prefs);
    if (HasMeetingsOrLinks(table)) {
      ++compared;
      for (const ClassRecord& c : table.Classes)
        for (const SectionRecord& s : c.Sections) {
          withLinks += s.Links.empty() ? 0 : 1;
          withMeetings += s.MoreMeetings.empty() ? 0 : 1;
        }
    }
  }
  EXPECT_GT(compared, 800);
  EXPECT_GT(withLinks, 1000);
  EXPECT_GT(withMeetings, 1000);
}

// The families built to defeat a search that looks only at the choice just
// made, at sizes the reference finishes in well under a second, with their
// classes also in reverse order and with the whole week considered.
TEST(PrunedSearch, AgreesWithTheReferenceOnAdversarialFamilies) {
  std::mt19937 rng(7);
  const std::pair<const char*, ClassTable> sets[] = {
      {"deep pair", DeepPair(4, 5, 3)},
      {"deep pair of one section", DeepPair(5, 4, 1)},
      {"pigeonhole", Pigeonhole(2, 6, 4)},
      {"pigeonhole with room", Pigeonhole(2, 5, 4, true)},
      {"optional classes before a pigeonhole", Pigeonhole(4, 4, 3, false, true)},
      {"optional classes before a dead end", Pigeonhole(5, 3, 2, false, true)},
      {"hidden schedules", HiddenSchedules(4, 5, 4)},
      {"distinct states", DistinctStates(3, 4)},
      {"pigeonhole behind distinct states", PigeonholeBehindDistinctStates(3, 3, 3)},
      {"a wider pigeonhole behind distinct states", PigeonholeBehindDistinctStates(2, 3, 4)},
      {"wide class", WideClasses(rng, 3000, 2, false)},
      {"two wide classes that always clash", WideClasses(rng, 150, 0, true)},
      {"sliding windows, one class too many", SlidingWindows(4, 8, 10, 5)},
      {"sliding windows that fit", SlidingWindows(3, 8, 10, 5)},
      {"hour windows in steps of 20 on Tuesday and Thursday, one class too many",
       SlidingWindows(4, 10, 60, 20, Tue | Thu)},
      {"sliding windows behind free classes", Joined(Pigeonhole(2, 3, 0, true), SlidingWindows(4, 7, 10, 5))},
      {"windows over Monday and Tuesday, one class too many", SpreadWindows(5, 4, 10, 5, Mon | Tue)},
      {"windows over Monday and Tuesday that fit", SpreadWindows(4, 4, 10, 5, Mon | Tue)},
      {"sliding windows and optional ones",
       Joined(SlidingWindows(3, 8, 10, 5), SlidingWindows(2, 8, 10, 5, Mon, 480, true))},
      {"sliding windows, one too many, and an optional one",
       Joined(SlidingWindows(4, 7, 10, 5), SlidingWindows(1, 7, 10, 5, Mon, 480, true))},
      {"optional classes that all clash", AllClashing(5, 6)},
      {"optional classes that all clash at a few times", AllClashing(5, 6, 0, 3)},
      {"classes that all clash, one compulsory", AllClashing(5, 5, 1, 2)},
      {"classes that all clash, half compulsory", AllClashing(4, 5, 2)},
  };
  for (const auto& [name, table] : sets) {
    ASSERT_LT(Combinations(table), BigCount(200'000)) << name;
    for (const bool reversed : {false, true})
      for (const int lastDay : {4, 6}) {
        ClassTable t = table;
        if (reversed) std::reverse(t.Classes.begin(), t.Classes.end());
        Preferences prefs;
        prefs.LastDay = static_cast<std::uint8_t>(lastDay);
        SCOPED_TRACE(std::string(name) + (reversed ? ", reversed" : "") + ", last day " + std::to_string(lastDay));
        ExpectSameAsReference(t, prefs);
      }
  }
}

// A dead end that the walk proves under one prefix and meets again under the
// next, the other group's class narrowed differently each time: the dead
// end is remembered for its own group alone. Larger than the families
// above, so in one class order only.
TEST(PrunedSearch, AgreesWithTheReferenceOnADeadEndUnderDistinctStates) {
  const ClassTable table = DeadEndUnderDistinctStates(1, 2, 6);
  ASSERT_LT(Combinations(table), BigCount(400'000));
  for (const int lastDay : {4, 6}) {
    Preferences prefs;
    prefs.LastDay = static_cast<std::uint8_t>(lastDay);
    SCOPED_TRACE("last day " + std::to_string(lastDay));
    ExpectSameAsReference(table, prefs);
  }
}

// The same families of windows and of classes that all clash, through the
// count, the ranking and the no-fit explanation: the count is the
// reference's, the top 10 are the first 10 of the reference's schedules
// ranked, and the classes an explanation names cannot be taken together
// while each smaller part of them can.
TEST(PrunedSearch, CountsRanksAndExplainsWindowsAndClassesThatAllClash) {
  const std::pair<const char*, ClassTable> sets[] = {
      {"sliding windows, one class too many", SlidingWindows(4, 8, 10, 5)},
      {"sliding windows that fit", SlidingWindows(3, 8, 10, 5)},
      {"windows of 25 minutes in steps of 10 on Monday, Wednesday and Friday",
       SlidingWindows(4, 9, 25, 10, Mon | Wed | Fri)},
      {"sliding windows behind free classes", Joined(Pigeonhole(2, 3, 0, true), SlidingWindows(4, 7, 10, 5))},
      {"windows over Monday and Tuesday, one class too many", SpreadWindows(5, 4, 10, 5, Mon | Tue)},
      {"windows over Monday and Tuesday that fit", SpreadWindows(4, 4, 10, 5, Mon | Tue)},
      {"sliding windows and optional ones",
       Joined(SlidingWindows(3, 8, 10, 5), SlidingWindows(2, 8, 10, 5, Mon, 480, true))},
      {"optional classes that all clash", AllClashing(5, 6)},
      {"optional classes that all clash at a few times", AllClashing(5, 6, 0, 3)},
      {"classes that all clash, one compulsory", AllClashing(5, 5, 1, 2)},
  };
  const auto subset = [](const ClassTable& t, const std::vector<int>& numbers, std::size_t without) {
    ClassTable part;
    for (std::size_t i = 0; i < numbers.size(); ++i)
      if (i != without) part.Classes.push_back(t.Class(numbers[i]));
    return part;
  };
  const auto found = [](const ClassTable& t) {
    ScriptedBackend keys;
    Console con(keys);
    ScheduleList list;
    reference::FindCompatibleSchedules(con, t, Preferences{}, list);
    return list;
  };
  for (const auto& [name, table] : sets) {
    SCOPED_TRACE(name);
    const ScheduleList all = found(table);
    Preferences prefs;
    ASSERT_EQ(CountCompatibleSchedules(table, prefs).Schedules, BigCount(all.size()));
    const ScheduleList ranked = RankSchedules(table, prefs, all);
    const std::vector<RankedSchedule> top = RankTopSchedules(table, prefs, 10).Best;
    ASSERT_EQ(top.size(), std::min<std::size_t>(10, ranked.size()));
    for (std::size_t i = 0; i < top.size(); ++i)
      ASSERT_TRUE(std::equal(top[i].Sections.begin(), top[i].Sections.end(), ranked[i].begin(), ranked[i].end())) << i;
    EXPECT_EQ(RankTimetables(table, prefs, 10).Schedules, BigCount(all.size()));
    if (!all.empty()) continue;
    const Infeasibility why = ExplainInfeasibility(table);
    ASSERT_FALSE(why.Stopped);
    if (!why.ClashingPairs.empty()) continue;
    ASSERT_FALSE(why.ClashingSet.empty());
    EXPECT_TRUE(found(subset(table, why.ClashingSet, why.ClashingSet.size())).empty());
    for (std::size_t i = 0; i < why.ClashingSet.size(); ++i)
      EXPECT_FALSE(found(subset(table, why.ClashingSet, i)).empty()) << "without " << why.ClashingSet[i];
  }
}

// Classes of thousands of sections that all clash, too many for the clash
// rows: each section narrows the others through the summary of their
// sections. The schedules are those of the same set with one section in
// each such class, every schedule that takes it once for each of its
// sections; with a few small classes among them that clash with them or
// not and with each other.
TEST(PrunedSearch, ClassesOfThousandsOfSectionsThatAllClash) {
  ClassTable small;
  small.Classes.push_back(AllClashing(1, 1).Classes[0]);
  small.Classes.push_back(
      Class("S1", {Section(10.0, 10.50, Wed, "1"), Section(12.0, 12.50, Wed, "2"), Section(10.5, 11.0, Mon | Wed, "3")},
            {.Optional = true}));
  small.Classes.push_back(AllClashing(1, 1).Classes[0]);
  small.Classes.push_back(Class("S2", {Section(13.0, 13.5, Wed, "1"), Section(9.0, 10.5, Wed, "2")}));
  ClassTable large = small;
  for (const std::size_t k : {std::size_t{0}, std::size_t{2}})
    large.Classes[k].Sections = AllClashing(1, 5000, 0, 20).Classes[0].Sections;
  // The twenty start times of the large classes all clash alike with the
  // small ones: 10:00 to 10:19, each for an hour.
  // The odometer's order is that of the sections, "no section" (the
  // largest number) last: the order of the lists of sections.
  const ScheduleList few = AllSchedules(small, Preferences{});
  std::vector<std::vector<std::uint16_t>> expected;
  for (std::size_t s = 0; s < few.size(); ++s) {
    std::vector<std::uint16_t> one(few[s].begin(), few[s].end());
    int wide = -1;
    for (const int k : {0, 2})
      if (one[static_cast<std::size_t>(k)] != NoSection) wide = k;
    for (std::uint16_t i = 0; i < (wide < 0 ? 1 : 5000); ++i) {
      if (wide >= 0) one[static_cast<std::size_t>(wide)] = i;
      expected.push_back(one);
    }
  }
  std::sort(expected.begin(), expected.end());
  SearchSpace space;
  ASSERT_EQ(space.Build(large, {}), SearchSpace::Status::Ready);
  ASSERT_FALSE(space.HasRows());
  const ScheduleList all = AllSchedules(large, Preferences{});
  ASSERT_EQ(all.size(), expected.size());
  for (std::size_t i = 0; i < all.size(); ++i)
    ASSERT_TRUE(std::equal(all[i].begin(), all[i].end(), expected[i].begin(), expected[i].end())) << i;
  EXPECT_EQ(CountCompatibleSchedules(large, Preferences{}).Schedules, BigCount(expected.size()));
}

}  // namespace
