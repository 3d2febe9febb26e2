// One limit on the size of a class set, one line: the search, the count,
// the ranking and both forms of the command line refuse the same sets with
// the same words, before equal sections are folded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/SearchSpace.h"
#include "search/ranking/Ranking.h"
#include "storage/SlotFile.h"
#include "support/CommandLineRun.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

// 16 classes of equal sections, each class alone on its own day and hour
// (so the ranking folds each to one section): `sections` in all.
ClassTable Equal(std::size_t sections) {
  ClassTable t;
  for (std::size_t k = 0; k < 16; ++k) {
    const std::size_t n = sections / 16 + (k < sections % 16 ? 1 : 0);
    const auto day = static_cast<DaySet>(1 << (k % 7));
    const double hour = 7.00 + static_cast<double>(k / 7) * 2;
    t.Classes.push_back(Class("C" + std::to_string(k), std::vector<SectionRecord>(n, Section(hour, hour + 0.50, day))));
  }
  return t;
}

}  // namespace

TEST(OneLimit, EveryPathRefusesTheSameSetWithTheSameLine) {
  const std::string line = "This class set is too large to search: 1000001 sections (at most 1000000).";
  const ClassTable over = Equal(1'000'001);
  EXPECT_EQ(SearchSpace::RefusalOf(over), line);
  EXPECT_EQ(SearchSpace::RefusalOf(Equal(1'000'000)), "");

  ScheduleList list;
  classsets::QuietProgress quiet;
  const EnumerationOutcome search = FindCompatibleSchedules(over, Preferences{}, list, quiet);
  EXPECT_TRUE(search.TooLarge);
  EXPECT_EQ(CountLine(search), line);
  const ScheduleCount count = CountCompatibleSchedules(over, Preferences{});
  EXPECT_TRUE(count.TooLarge);
  EXPECT_EQ(count.Refusal, line);
  const Ranking ranking = RankTimetables(over, Preferences{}, 1);
  EXPECT_TRUE(ranking.TooLarge);
  EXPECT_EQ(ranking.Refusal, line);
  const TopSchedules top = RankTopSchedules(over, Preferences{}, 1);
  EXPECT_TRUE(top.TooLarge);
  EXPECT_TRUE(top.Best.empty());
  EXPECT_EQ(top.Refusal, line);
  // The limit itself is taken, by the count and the ranking alike.
  const ClassTable limit = Equal(1'000'000);
  EXPECT_FALSE(CountCompatibleSchedules(limit, Preferences{}).TooLarge);
  EXPECT_EQ(RankTimetables(limit, Preferences{}, 1).Best.size(), 1u);

  TempDir dir;
  ASSERT_TRUE(WriteSlotFile(SlotPath(dir.Path(), 1), "over", over));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"schedules", "--slot", "1"},
        {"schedules", "--slot", "1", "--free", "F"},  // refused before the filter leaves fewer
        {"schedules", "--slot", "1", "--best", "--top", "1"},
        {"schedules", "--slot", "1", "--best", "--free", "F"},
        {"schedules", "--slot", "1", "--best", "--format", "json"},
        {"schedules", "--slot", "1", "--best", "--time-limit", "5"},
        {"calendar", "--slot", "1", "--best", "--term", "2026-09-07..2026-12-18", "--tz", "America/Chicago"},
        {"calendar", "--slot", "1", "--rank", "2", "--term", "2026-09-07..2026-12-18", "--tz", "America/Chicago"}}) {
    SCOPED_TRACE(args.size() > 4 ? args[4] : args[0]);
    const CliOutcome run = RunCli(dir.Path(), args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "classplan: " + args[0] + ": " + line + "\n");
  }
}
