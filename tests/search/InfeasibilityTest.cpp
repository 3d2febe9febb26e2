#include <gtest/gtest.h>

#include "search/ClassSets.h"
#include "search/Infeasibility.h"
#include "support/Records.h"

using classsets::WithLinks;
using classsets::WithMeeting;

namespace {

constexpr DaySet M = 1, TU = 2, TH = 8, SA = 32;

// Inclusive minutes, every day of the week (a Saturday clash is a clash
// whatever days the rating looks at), every meeting of either section.
TEST(Infeasibility, ClashUsesInclusiveMinutesEveryDayAndEveryMeeting) {
  EXPECT_TRUE(SectionsClash(Section(8.0, 8.50, M), Section(8.50, 9.40, M)));  // share minute 530
  EXPECT_FALSE(SectionsClash(Section(8.0, 8.50, M), Section(8.51, 9.40, M)));
  EXPECT_FALSE(SectionsClash(Section(8.0, 8.50, M), Section(8.0, 8.50, TU)));
  EXPECT_TRUE(SectionsClash(Section(8.0, 8.50, SA), Section(8.0, 8.50, SA)));
  const SectionRecord twice = WithMeeting(Section(8.0, 8.50, M), 14.0, 15.20, TH);
  EXPECT_TRUE(SectionsClash(twice, Section(15.0, 16.0, TH)));
  EXPECT_TRUE(SectionsClash(Section(15.0, 16.0, TH), twice));
  EXPECT_FALSE(SectionsClash(twice, Section(15.21, 16.0, TH)));
  EXPECT_TRUE(SectionsClash(twice, WithMeeting(Section(7.0, 7.50, TU), 15.20, 15.30, TH)));
  EXPECT_FALSE(SectionsClash(twice, WithMeeting(Section(7.0, 7.50, TU), 15.21, 15.30, TH)));
}

// Links that leave no way out are named, and a pair that cannot be taken
// together only because of its links is not called a clash.
TEST(Infeasibility, NamesTheLinksThatLeaveNoSchedule) {
  {
    ClassTable t;
    t.Classes.push_back(Class("CS 101", {Section(9.0, 9.50, M, "01"), Section(11.0, 11.50, M, "02")}));
    t.Classes.push_back(Class("CS 101L", {WithLinks(Section(9.30, 10.20, M, "1A"), {{"CS 101", "01"}})}));
    const Infeasibility why = ExplainInfeasibility(t);
    EXPECT_TRUE(why.ClashingPairs.empty());
    EXPECT_EQ(why.Links, (std::vector<std::string>{"CS 101L section 1A goes only with CS 101 section 01"}));
  }
  {
    // A lab whose lecture is not in the set, and one linked to an optional
    // lecture that clashes with a compulsory class.
    ClassTable t;
    t.Classes.push_back(Class("LAB", {WithLinks(Section(9.0, 9.50, M, "1"), {{"GONE", "01"}, {"GONE", "02"}})}));
    EXPECT_EQ(ExplainInfeasibility(t).Links,
              (std::vector<std::string>{"LAB section 1 goes only with GONE section 01 or 02"}));
    t.Classes[0].Sections[0].Links = {{"LEC", "01"}};
    t.Classes.push_back(Class("LEC", {Section(13.0, 13.50, M, "01")}, {.Optional = true}));
    t.Classes.push_back(Class("GYM", {Section(13.0, 14.0, M)}));
    const Infeasibility why = ExplainInfeasibility(t);
    EXPECT_TRUE(why.ClashingPairs.empty());
    EXPECT_EQ(why.ClashingSet, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(why.Links, (std::vector<std::string>{"LAB section 1 goes only with LEC section 01"}));
  }
}

TEST(Infeasibility, NamesAPairThatAlwaysClashes) {
  ClassTable t;
  t.Classes.push_back(Class("C", {Section(8.0, 9.0, M), Section(10.0, 11.0, M)}));
  t.Classes.push_back(Class("C", {Section(14.0, 15.0, TU)}));
  t.Classes.push_back(Class("C", {Section(8.30, 10.30, M)}));
  t.Classes.push_back(Class("C", {Section(8.30, 10.30, M)}, {.Optional = true}));  // optional: never to blame
  const Infeasibility why = ExplainInfeasibility(t);
  ASSERT_EQ(why.ClashingPairs.size(), 1u);
  EXPECT_EQ(why.ClashingPairs[0], std::make_pair(1, 3));
  EXPECT_TRUE(why.ClashingSet.empty());
}

TEST(Infeasibility, FindsThreeClassesThatClashOnlyTogether) {
  // Each class meets at 8 or at 9; three classes cannot share two hours.
  auto twoHours = [] { return Class("C", {Section(8.0, 8.50, M), Section(9.0, 9.50, M)}); };
  ClassTable t;
  t.Classes.push_back(Class("C", {Section(14.0, 15.0, TU)}));
  t.Classes.push_back(twoHours());
  t.Classes.push_back(twoHours());
  t.Classes.push_back(twoHours());
  const Infeasibility why = ExplainInfeasibility(t);
  EXPECT_TRUE(why.ClashingPairs.empty());
  EXPECT_EQ(why.ClashingSet, (std::vector<int>{2, 3, 4}));
}

TEST(Infeasibility, NothingToExplainWhenASchedulefits) {
  ClassTable t;
  t.Classes.push_back(Class("C", {Section(8.0, 9.0, M)}));
  t.Classes.push_back(Class("C", {Section(10.0, 11.0, M)}));
  const Infeasibility why = ExplainInfeasibility(t);
  EXPECT_TRUE(why.ClashingPairs.empty());
  EXPECT_TRUE(why.ClashingSet.empty());
}

}  // namespace

namespace {

TEST(Infeasibility, FindsTheClashingThreeBehindManyFreeClasses) {
  // Nine classes of ten sections that fit with anything come first; only the
  // last three, which share two hours, cannot be taken together.
  ClassTable t;
  for (int k = 0; k < 9; ++k)
    t.Classes.push_back(Class("C", std::vector<SectionRecord>(10, Section(7.0 + k, 7.50 + k, M))));
  for (int k = 0; k < 3; ++k) {
    std::vector<SectionRecord> two;
    for (int s = 0; s < 10; ++s) two.push_back(s < 5 ? Section(18.0, 18.50, M) : Section(19.0, 19.50, M));
    t.Classes.push_back(Class("C", two));
  }
  const Infeasibility why = ExplainInfeasibility(t);
  EXPECT_TRUE(why.ClashingPairs.empty());
  EXPECT_EQ(why.ClashingSet, (std::vector<int>{10, 11, 12}));
}

}  // namespace

namespace {

// The look for the cause asks about a stop as it goes, and a stop leaves
// nothing half found; without one the same classes are explained.
TEST(Infeasibility, StopsWhenAskedAndNamesNothing) {
  ClassTable t;
  for (int k = 0; k < 4; ++k)
    t.Classes.push_back(Class("C", std::vector<SectionRecord>(20000, Section(8.0 + k % 2, 8.50 + k % 2, M))));
  int asked = 0;
  const Infeasibility stopped = ExplainInfeasibility(t, [&] { return ++asked > 0; });
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_TRUE(stopped.ClashingPairs.empty());
  EXPECT_TRUE(stopped.ClashingSet.empty());
  const Infeasibility why = ExplainInfeasibility(t);
  EXPECT_FALSE(why.Stopped);
  EXPECT_EQ(why.ClashingPairs, (std::vector<std::pair<int, int>>{{1, 3}, {2, 4}}));
}

}  // namespace
