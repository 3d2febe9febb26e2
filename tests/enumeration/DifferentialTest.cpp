#include <gtest/gtest.h>

#include <random>

#include "console/ScriptedBackend.h"
#include "enumeration/ClassSets.h"
#include "enumeration/Enumeration.h"
#include "enumeration/ReferenceEnumeration.h"
#include "shell/ConsoleSearch.h"

using namespace classsets;

namespace {

BigCount Combinations(const ClassTable& t) {
  BigCount n(1);
  for (const ClassRecord& c : t.Classes)
    n.MultiplyBy(static_cast<std::uint32_t>(c.Sections.size() + (c.Sections.empty() || c.Optional == 1 ? 1 : 0)));
  return n;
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

}  // namespace
