#include <gtest/gtest.h>

#include <random>

#include "console/ScriptedBackend.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/ReferenceEnumeration.h"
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

}  // namespace
