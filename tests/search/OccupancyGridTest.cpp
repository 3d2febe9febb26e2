/*
 * Checks how sections are marked on a grid with one row per day, Monday first, and one cell per
 * minute. Most tests place sections through the fixture, then read the result, the count of marked
 * cells or single cells. Marks stay until ClearGrid, so a test that starts a new case on the same
 * grid clears it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "search/ClassSets.h"
#include "search/OccupancyGrid.h"

using namespace classsets;

namespace {

struct GridTest : ::testing::Test {
  std::unique_ptr<OccupancyGrid> grid = std::make_unique<OccupancyGrid>();
  void SetUp() override { ClearGrid(*grid); }
  // Marked cells hold 1, so the sum is their number. The int 0 as start value makes the sum an
  // int, which a full row cannot overflow.
  int Occupied(int day) {
    auto row = grid->Row(day);
    return std::accumulate(row.begin(), row.end(), 0);
  }
  bool Place(const SectionRecord& s) { return PlaceSection(*grid, &s); }
};

TEST_F(GridTest, ClearGridEmptiesEveryCellIncludingTheSpareOne) {
  grid->Cells.fill(1);
  ClearGrid(*grid);
  EXPECT_EQ(grid->Cells.size(), 7u * 1441u);
  EXPECT_TRUE(std::all_of(grid->Cells.begin(), grid->Cells.end(), [](std::uint8_t c) { return c == 0; }));
}

TEST_F(GridTest, RangeIsInclusiveAtBothEnds) {
  // 9:00 is minute 540 and 9:50 is 590, which makes 590 - 540 + 1 = 51 cells.
  ASSERT_TRUE(PlaceSectionOnDay(grid->Row(2), Section(9.00, 9.50, Wed)));
  auto row = grid->Row(2);
  EXPECT_EQ(Occupied(2), 51);
  EXPECT_EQ(row[539], 0);
  EXPECT_EQ(row[540], 1);
  EXPECT_EQ(row[590], 1);
  EXPECT_EQ(row[591], 0);
}

TEST_F(GridTest, EqualOrReversedEndsTakeTheStartMinuteOnly) {
  ASSERT_TRUE(Place(Section(10.00, 10.00, Mon)));
  ASSERT_TRUE(Place(Section(11.00, 10.30, Tue)));
  EXPECT_EQ(Occupied(0), 1);
  EXPECT_EQ(grid->Row(0)[600], 1);
  EXPECT_EQ(Occupied(1), 1);
  EXPECT_EQ(grid->Row(1)[660], 1);
}

TEST_F(GridTest, SharedBoundaryMinuteClashesOneMinuteLaterDoesNot) {
  ASSERT_TRUE(Place(Section(8.00, 8.50, Mon)));
  EXPECT_TRUE(Place(Section(8.51, 9.40, Mon)));
  // Needed because the 8:51 section is still marked and would clash with the last one by itself,
  // hiding the shared minute 530.
  ClearGrid(*grid);
  ASSERT_TRUE(Place(Section(8.00, 8.50, Mon)));
  EXPECT_FALSE(Place(Section(8.50, 9.40, Mon)));
}

TEST_F(GridTest, ClashStopsTheScanAndLeavesEarlierMinutesMarked) {
  ASSERT_TRUE(Place(Section(9.00, 9.00, Mon)));
  // The marks of a failed placement are not taken back, so the grid has to be cleared before it is
  // used for another attempt.
  EXPECT_FALSE(Place(Section(8.55, 9.30, Mon)));
  EXPECT_EQ(Occupied(0), 6);  // 8:55 to 8:59, then the 9:00 already there
}

TEST_F(GridTest, ClashOnTuesdayLeavesThursdayUntouched) {
  ASSERT_TRUE(Place(Section(9.00, 9.50, Tue)));
  EXPECT_FALSE(Place(Section(9.30, 10.20, static_cast<DaySet>(Tue | Thu))));
  EXPECT_EQ(Occupied(3), 0);
}

// A clash on a weekend is a clash whatever days the rating considers.
TEST_F(GridTest, WeekendDaysAreTestedAndMarkedLikeTheOthers) {
  const SectionRecord saturday = Section(9.00, 9.50, Sat);
  EXPECT_TRUE(Place(saturday));
  EXPECT_EQ(Occupied(5), 51);
  EXPECT_FALSE(Place(saturday));
  EXPECT_TRUE(Place(Section(9.00, 9.50, Sun)));
  EXPECT_EQ(Occupied(6), 51);
}

// Every meeting of a section is placed; one that meets an occupied minute
// leaves the whole section out, and its own meetings never clash with each
// other.
TEST_F(GridTest, EveryMeetingOfASectionIsPlacedOrNone) {
  const SectionRecord twice = WithMeeting(Section(9.00, 9.50, Mon), 14.00, 15.00, Thu);
  EXPECT_TRUE(Place(twice));
  EXPECT_EQ(Occupied(0), 51);
  EXPECT_EQ(Occupied(3), 61);
  EXPECT_FALSE(Place(Section(15.00, 15.30, Thu)));
  ClearGrid(*grid);
  ASSERT_TRUE(Place(Section(14.30, 14.40, Thu)));
  EXPECT_FALSE(Place(twice));
  // The clash is on Thursday, yet the Monday meeting has left no mark either.
  EXPECT_EQ(Occupied(0), 0);
  ClearGrid(*grid);
  // The overlap is marked once: minutes 540 to 600 are 61 cells, not 51 + 31.
  EXPECT_TRUE(Place(WithMeeting(Section(9.00, 9.50, Mon), 9.30, 10.00, Mon)));
  EXPECT_EQ(Occupied(0), 61);
}

TEST_F(GridTest, NullSectionFitsAndMarksNothing) {
  EXPECT_TRUE(PlaceSection(*grid, nullptr));
  EXPECT_TRUE(std::all_of(grid->Cells.begin(), grid->Cells.end(), [](std::uint8_t c) { return c == 0; }));
}

// A damaged time (as a broken slot file could hold) stays inside the row.
TEST_F(GridTest, OutOfRangeTimesStayInsideTheRow) {
  EXPECT_TRUE(Place(Section(23.00, 99.59, Fri)));
  // The end is cut to 1440, the last cell of the row, so Friday holds minutes 1380 to 1440 and
  // Saturday's row stays empty.
  EXPECT_EQ(grid->Row(4)[1440], 1);
  EXPECT_EQ(Occupied(4), 1440 - 1380 + 1);
  EXPECT_EQ(Occupied(5), 0);
}

}  // namespace
