/*
 * Checks how schedules are rated and ranked from a student's preferences. The tests build small
 * class tables, rate schedules given as one section index per class, and look at the order
 * RankSchedules returns or at the terms Explain reports. Some list their schedules by hand, while
 * others let FindCompatibleSchedules produce them first. The later tests work on ScheduleRater's
 * per-day sums and compare its short routes to a rating with the fully explained total. Neutral
 * preferences form the base of the single-preference tests, so that only the setting under test
 * can move a rating.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <numeric>
#include <random>

#include "model/ClockTime.h"
#include "search/Enumeration.h"
#include "search/OccupancyGrid.h"
#include "search/Rating.h"
#include "shell/ConsoleSearch.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

// Each day is one bit, so a set of days is built with | and tested with &.
constexpr DaySet M = 1, TU = 2, W = 4, SA = 32;

// Preferences under which nothing counts: every weight neutral, no day sets,
// no breaks, ending as soon as possible switched off.
Preferences Neutral() {
  // A default Preferences already has weights that count, so each has to be cleared here. A new
  // weight with a nonzero default must be cleared here too, or it would leak into the
  // single-preference cases.
  Preferences p;
  p.CompactWeight = p.EvenSpreadWeight = 0;
  p.StartAtWeight = p.StartBeforeWeight = p.StartAfterWeight = 0;
  p.EndAtWeight = p.EndBeforeWeight = p.EndAfterWeight = 0;
  p.ExactCreditsWeight = p.FewerCreditsWeight = p.MoreCreditsWeight = 0;
  p.EndAsSoonAsPossible = 0;
  p.MostHoursDays = p.LeastHoursDays = 0;
  return p;
}

// A fixed first class and a second class with sections B1 and B2: the two
// schedules are (A, B1) and (A, B2) in the order found.
ClassTable TwoChoices(SectionRecord fixed, SectionRecord b1, SectionRecord b2) {
  // Both classes carry 3 credits, so (A, B1) and (A, B2) have equal credits and differ only in
  // when the second class meets.
  ClassTable t;
  t.Classes.push_back(Class("C", {fixed}, {.Credits = 3}));
  t.Classes.push_back(Class("C", {b1, b2}, {.Credits = 3}));
  return t;
}

// The order given here stands for the order found, which is what equally rated schedules fall back
// on.
ScheduleList AllOf(const ClassTable& t, std::vector<std::vector<std::uint16_t>> schedules) {
  ScheduleList list(t.ClassCount());
  for (const auto& s : schedules) list.Append(s);
  return list;
}

// One preference with a pair of schedules it must tell apart. The schedule that should win is
// listed second, so a ranking that does nothing fails the case.
struct DecidingCase {
  const char* name;
  ClassTable table;
  std::vector<std::vector<std::uint16_t>> schedules;
  std::function<void(Preferences&)> decide;   // sets the one preference that decides
  std::function<void(Preferences&)> neutral;  // the same preference without effect
};

// In the start and end cases the fixed class meets on Wednesday and the choices on Monday, so
// Monday's first start and last end come from the chosen section alone.
std::vector<DecidingCase> Cases() {
  // Times are written as hour.minute, so 8.50 is ten to nine.
  const SectionRecord a = Section(8.00, 8.50, M);
  const std::vector<std::vector<std::uint16_t>> ab = {{0, 0}, {0, 1}};
  ClassTable optional;
  optional.Classes.push_back(Class("C", {Section(8.0, 8.5, M)}, {.Credits = 3, .Optional = true}));
  // Taking the only class gives 3 credits and leaving it out gives 0, which is the sole difference
  // the credit cases rely on.
  const std::vector<std::vector<std::uint16_t>> inOut = {{0}, {NoSection}};
  // For preferences that Neutral() has already switched off and that have no separate target value
  // to set.
  auto nothing = [](Preferences&) {};
  return {
      {"ExactCredits", optional, inOut,
       [](Preferences& p) {
         // The first schedule is 3 credits away from the optimum of 0, and the empty one meets it
         // exactly.
         p.OptimumCredits = 0;
         p.ExactCreditsWeight = 1;
       },
       [](Preferences& p) { p.OptimumCredits = 0; }},
      {"FewerCredits", optional, inOut,
       [](Preferences& p) {
         // With an optimum of 3 the first schedule is on target and only the empty one falls
         // short, so a positive weight on falling short favours the second.
         p.OptimumCredits = 3;
         p.FewerCreditsWeight = 1;
       },
       [](Preferences& p) { p.OptimumCredits = 3; }},
      {"MoreCreditsPenalised", optional, inOut,
       [](Preferences& p) {
         // Measures are not negative, so a penalty has to come from a negative weight: 3 credits
         // lie above the optimum of 0 and lose, while 0 credits cost nothing.
         p.OptimumCredits = 0;
         p.MoreCreditsWeight = -1;
       },
       [](Preferences& p) { p.OptimumCredits = 0; }},
      {"Compact", TwoChoices(a, Section(15.0, 15.5, M), Section(9.0, 9.5, M)), ab,
       [](Preferences& p) { p.CompactWeight = 1; }, nothing},
      {"EvenSpread", TwoChoices(Section(8.0, 9.0, M | TU), Section(10.0, 11.0, M), Section(10.0, 11.0, W)), ab,
       [](Preferences& p) { p.EvenSpreadWeight = 1; }, nothing},
      {"MostHoursDays", TwoChoices(a, Section(10.0, 11.0, M), Section(10.0, 11.0, TU)), ab,
       [](Preferences& p) { p.MostHoursDays = TU; }, nothing},
      {"LeastHoursDays", TwoChoices(a, Section(10.0, 11.0, M), Section(10.0, 11.0, TU)), ab,
       [](Preferences& p) { p.LeastHoursDays = M; }, nothing},
      {"StartAt", TwoChoices(Section(12.0, 12.5, W), Section(8.0, 8.5, M), Section(10.0, 10.5, M)), ab,
       [](Preferences& p) {
         // Monday starts at 8:00 with the first choice and at exactly 10:00 with the second.
         p.PreferredStart = 10.0;
         p.StartAtWeight = 1;
       },
       [](Preferences& p) { p.PreferredStart = 10.0; }},
      {"StartBefore", TwoChoices(Section(12.0, 12.5, W), Section(10.0, 10.5, M), Section(8.0, 8.5, M)), ab,
       [](Preferences& p) {
         // Monday starts at 10:00 with the first choice, which is not before the target, and at
         // 8:00 with the second.
         p.PreferredStart = 10.0;
         p.StartBeforeWeight = 1;
       },
       [](Preferences& p) { p.PreferredStart = 10.0; }},
      {"StartAfter", TwoChoices(Section(12.0, 12.5, W), Section(8.0, 8.5, M), Section(10.0, 10.5, M)), ab,
       [](Preferences& p) {
         // The target is 8:00 here, so the first choice starts on it and only the second, at
         // 10:00, starts after it.
         p.PreferredStart = 8.0;
         p.StartAfterWeight = 1;
       },
       [](Preferences& p) { p.PreferredStart = 8.0; }},
      {"EndAsSoonAsPossible", TwoChoices(Section(8.0, 8.5, W), Section(15.0, 16.0, M), Section(9.0, 10.0, M)), ab,
       [](Preferences& p) { p.EndAsSoonAsPossible = 1; }, nothing},
      {"EndAt", TwoChoices(Section(8.0, 8.5, W), Section(9.0, 10.0, M), Section(16.0, 17.0, M)), ab,
       [](Preferences& p) {
         // Monday ends at 10:00 with the first choice and exactly on the target of 17:00 with the
         // second.
         p.PreferredEnd = 17.0;
         p.EndAtWeight = 1;
       },
       [](Preferences& p) { p.PreferredEnd = 17.0; }},
      {"EndBefore", TwoChoices(Section(8.0, 8.5, W), Section(16.0, 17.0, M), Section(11.0, 12.0, M)), ab,
       [](Preferences& p) {
         // The first choice ends on the target, so only the second, ending at 12:00, ends before
         // it.
         p.PreferredEnd = 17.0;
         p.EndBeforeWeight = 1;
       },
       [](Preferences& p) { p.PreferredEnd = 17.0; }},
      {"EndAfter", TwoChoices(Section(8.0, 8.5, W), Section(9.0, 10.0, M), Section(16.0, 17.0, M)), ab,
       [](Preferences& p) {
         // The first choice ends on the target of 10:00, and only the second, ending at 17:00,
         // runs past it.
         p.PreferredEnd = 10.0;
         p.EndAfterWeight = 1;
       },
       [](Preferences& p) { p.PreferredEnd = 10.0; }},
      {"WantedBreak", TwoChoices(a, Section(12.0, 12.5, M), Section(14.0, 15.0, M)), ab,
       [](Preferences& p) {
         // The first text field acts as the break's weight. The 12:00 section falls inside the
         // break and the 14:00 one leaves it free.
         p.WantedBreaks = {SectionRecord{"10", "1", 12.0, 13.0, M}};
       },
       [](Preferences& p) {
         // The same break with weight "0" must leave both ratings equal.
         p.WantedBreaks = {SectionRecord{"0", "1", 12.0, 13.0, M}};
       }},
  };
}

TEST(Rating, EachPreferenceAloneDecidesAndIsInertWhenNeutral) {
  for (const DecidingCase& c : Cases()) {
    const ScheduleList all = AllOf(c.table, c.schedules);
    Preferences deciding = Neutral();
    c.decide(deciding);
    const ScheduleList ranked = RankSchedules(c.table, deciding, all);
    // Stops the test before ranked[0] is read from a list that is too short.
    ASSERT_EQ(ranked.size(), 2u) << c.name;
    EXPECT_TRUE(std::ranges::equal(ranked[0], all[1]))
        << c.name << ": the preference should put the second schedule first";

    // The target value stays set but its weight is zero, so the ratings must be equal and ranking
    // must keep the first schedule in front.
    Preferences inert = Neutral();
    c.neutral(inert);
    const ScheduleRater rater(c.table, inert);
    EXPECT_EQ(rater.Rate(all[0]), rater.Rate(all[1])) << c.name;
    const ScheduleList kept = RankSchedules(c.table, inert, all);
    EXPECT_TRUE(std::ranges::equal(kept[0], all[0])) << c.name << ": equal ratings keep the order found";
  }
}

TEST(Rating, ContributionsSumToTheRating) {
  ClassTable t = TwoChoices(Section(8.0, 8.5, M | W), Section(12.0, 12.5, M | TU), Section(14.0, 15.0, TU));
  Preferences p;  // the defaults weigh most terms
  // The 12:00 section chosen below meets on Monday inside this break, so the break term has
  // something to measure.
  p.WantedBreaks = {SectionRecord{"7", "1", 12.0, 13.0, M}};
  const ScheduleRater rater(t, p);
  const std::vector<std::uint16_t> s = {0, 0};
  const RatingBreakdown b = rater.Explain(s);
  double sum = 0;
  for (std::size_t i = 0; i < RatingTermCount; ++i) {
    EXPECT_DOUBLE_EQ(b.Contribution[i], b.Weight[i] * b.Measure[i]);
    // With no negative measure, the sign of a contribution comes from its weight alone.
    EXPECT_GE(b.Measure[i], 0.0);
    sum += b.Contribution[i];
  }
  EXPECT_DOUBLE_EQ(sum, b.Total);
  EXPECT_DOUBLE_EQ(rater.Rate(s), b.Total);
  EXPECT_GT(b.Measure[static_cast<std::size_t>(RatingTerm::WantedBreaks)], 0.0);
}

TEST(Rating, WeekendsCountOnlyWhenConsidered) {
  ClassTable t = TwoChoices(Section(8.0, 8.5, M), Section(12.0, 12.5, SA), Section(14.0, 15.0, SA));
  Preferences p = Neutral();
  p.WantedBreaks = {SectionRecord{"10", "1", 12.0, 13.0, SA}};
  // Both sections are the first of their class, which puts the second class at 12:00 on Saturday,
  // inside the wanted break.
  const std::vector<std::uint16_t> inBreak = {0, 0};
  EXPECT_EQ(ScheduleRater(t, p).Rate(inBreak), 0.0);
  // By default the last rated day comes before Saturday, so the taken break cost nothing above.
  // Extending the week to day 6 brings Saturday in, and the same schedule now rates below zero.
  p.LastDay = 6;
  EXPECT_LT(ScheduleRater(t, p).Rate(inBreak), 0.0);
}

}  // namespace

namespace {

// A student's term: no classes before 10:00 AM, a free Friday and a lunch
// break are wanted; compactness and an even spread keep their default 10.
// One schedule meets all three wishes; it must lead the ranking.
TEST(Rating, TheWishedForWeekLeadsOverTheDefaultsOfSpreadAndCompactness) {
  constexpr DaySet F = 16, TH = 8;
  const DaySet MWF = M | W | F, MW = M | W, TUTH = TU | TH;
  ClassTable t;
  t.Classes.push_back(
      Class("C", {Section(8.0, 8.50, MWF), Section(10.0, 11.15, MW), Section(13.0, 14.15, TUTH)}, {.Credits = 4}));
  t.Classes.push_back(
      Class("C", {Section(9.0, 9.50, MWF), Section(10.0, 11.15, TUTH), Section(14.0, 15.15, MW)}, {.Credits = 4}));
  // Only the last section, 13:30 on Monday and Wednesday, meets every wish: the others meet on
  // Friday, at 8:30 or during lunch. It overlaps the second class's 14:00 section on the same
  // days, which leaves that class its 10:00 section on Tuesday and Thursday.
  t.Classes.push_back(Class("C",
                            {Section(10.0, 10.50, MWF), Section(8.30, 9.45, TUTH), Section(12.0, 13.15, MW),
                             Section(11.30, 12.45, TUTH), Section(13.30, 14.45, MW)},
                            {.Credits = 3}));
  t.Classes.push_back(Class("C", {Section(14.30, 15.45, TUTH), Section(9.0, 11.45, F)}, {.Credits = 3}));
  t.Classes.push_back(
      Class("C", {Section(15.30, 16.45, MW), Section(13.0, 15.45, F)}, {.Credits = 3, .Optional = true}));
  Preferences p;
  // All five classes together give 4 + 4 + 3 + 3 + 3 = 17 credits, so leaving out the optional one
  // falls short and the negative weight below makes that cost something.
  p.OptimumCredits = 17;
  p.FewerCreditsWeight = -0.2;
  p.MostHoursDays = M | TU | W | TH;
  p.LeastHoursDays = F;
  p.PreferredStart = 10.0;
  p.StartAtWeight = 0.6;
  p.StartBeforeWeight = -1.0;
  p.StartAfterWeight = 0.4;
  p.WantedBreaks = {SectionRecord{"9", "1", 12.0, 13.0, static_cast<DaySet>(MWF | TUTH)}};

  Session s;
  ScheduleList all;
  FindCompatibleSchedules(s.con, t, p, all);
  const ScheduleList ranked = RankSchedules(t, p, all);
  ASSERT_FALSE(ranked.empty());
  // The wishes are checked class by class instead of against one fixed schedule, so the test does
  // not depend on how the remaining choices are settled.
  for (std::size_t k = 0; k < t.Classes.size(); ++k) {
    const std::uint16_t chosen = ranked[0][k];
    if (chosen == NoSection) continue;
    const SectionRecord& sec = t.Classes[k].Sections[chosen];
    EXPECT_EQ(sec.Days & F, 0) << "class " << k + 1 << " meets on Friday";
    EXPECT_GE(sec.StartTime, 10.0) << "class " << k + 1 << " starts before 10:00 AM";
    EXPECT_TRUE(sec.EndTime <= 12.0 || sec.StartTime >= 13.0) << "class " << k + 1 << " meets in the lunch break";
  }
}

}  // namespace

namespace {

// With every class optional and the default preferences, taking nothing at
// all must not look compact and evenly spread: it comes last.
TEST(Rating, AWeekWithoutClassesComesLast) {
  ClassTable t;
  t.Classes.push_back(
      Class("C", {Section(8.0, 8.50, M | W), Section(13.0, 13.50, M | W)}, {.Credits = 4, .Optional = true}));
  t.Classes.push_back(
      Class("C", {Section(11.0, 12.15, TU), Section(15.0, 16.15, TU)}, {.Credits = 3, .Optional = true}));
  const Preferences p;
  Session s;
  ScheduleList all;
  FindCompatibleSchedules(s.con, t, p, all);
  const ScheduleList ranked = RankSchedules(t, p, all);
  // Each class offers two sections or none and the two never share a day, so there are 3 * 3 = 9
  // schedules and the last is at index 8.
  ASSERT_EQ(ranked.size(), 9u);
  EXPECT_TRUE(std::ranges::equal(ranked[8], std::vector<std::uint16_t>{NoSection, NoSection}));
  const RatingBreakdown empty = ScheduleRater(t, p).Explain(ranked[8]);
  // Checks the reason for the last place as well: without classes both measures are zero, so their
  // weights add nothing.
  EXPECT_EQ(empty.Measure[static_cast<std::size_t>(RatingTerm::Compact)], 0.0);
  EXPECT_EQ(empty.Measure[static_cast<std::size_t>(RatingTerm::EvenSpread)], 0.0);
}

// The fast ratings a search uses (of a sum, and of a sum with one more
// section) must be ExplainStats(...).Total to the bit, whatever the
// preferences: weights of zero (also -0.0), negative credits
// and totals past the credit table, minutes off the grid, ending as soon as
// possible or not, the last day 4 to 6, no LEAST days.
TEST(Rating, TheFastRatingsAreTheExplainedTotalBitForBit) {
  // A fixed seed makes a failing round and stats number repeatable.
  std::mt19937 rng(11);
  const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto weight = [&] {
    // Zero, negative zero and plus or minus one are drawn often, because a shortcut for such
    // weights is where a sign or a last bit could change.
    switch (uniform(0, 4)) {
      case 0: return 0.0;
      case 1: return -0.0;
      case 2: return uniform(0, 1) ? 1.0 : -1.0;
      default: return std::uniform_real_distribution<double>(-1, 1)(rng);
    }
  };
  for (int round = 0; round < 400; ++round) {
    ClassTable t;
    int credits = 0;
    for (int k = uniform(1, 6); k > 0; --k) {
      const auto c = static_cast<std::int16_t>(uniform(-4, 12));
      // Adds up only positive credits, giving the highest total the classes can reach. Line by
      // line below, totals are drawn from outside that range too.
      credits += std::max<int>(c, 0);
      // A start as late as 23:00 with up to three hours added can run past midnight.
      const int start = uniform(0, 1380);
      t.Classes.push_back(Class(
          "C",
          {Section(TimeAtMinute(start), TimeAtMinute(start + uniform(0, 180)), static_cast<DaySet>(uniform(0, 127)))},
          {.Credits = c}));
    }
    Preferences p;
    for (double* w : {&p.CompactWeight, &p.EvenSpreadWeight, &p.StartBeforeWeight, &p.StartAfterWeight,
                      &p.StartAtWeight, &p.EndAtWeight, &p.EndBeforeWeight, &p.EndAfterWeight, &p.ExactCreditsWeight,
                      &p.FewerCreditsWeight, &p.MoreCreditsWeight})
      *w = weight();
    p.PreferredStart = TimeAtMinute(uniform(0, 1439));
    p.PreferredEnd = TimeAtMinute(uniform(0, 1439));
    p.OptimumCredits = static_cast<std::int16_t>(uniform(-6, 30));
    p.EndAsSoonAsPossible = static_cast<std::uint8_t>(uniform(0, 1));
    p.LastDay = static_cast<std::uint8_t>(uniform(4, 6));
    p.MostHoursDays = static_cast<DaySet>(uniform(0, 127));
    // One round in three has no LEAST days at all, which a plain draw from 128 sets would seldom
    // give.
    p.LeastHoursDays = uniform(0, 2) == 0 ? DaySet{0} : static_cast<DaySet>(uniform(0, 127));
    if (uniform(0, 1)) p.WantedBreaks = {SectionRecord{"5", "1", 12.0, 13.0, M | W}};
    const ScheduleRater rater(t, p);
    for (int s = 0; s < 50; ++s) {
      ScheduleRater::DayStats st;
      // Drawn independently of the day figures, so days may hold times without being marked as
      // used, and the bit above the seven days may be set.
      st.used = static_cast<DaySet>(uniform(0, 255));
      for (std::size_t d = 0; d < st.first.size(); ++d) {
        // Starts reach 30 minutes beyond either end of the grid. The end is never before the start
        // and the busy minutes never exceed the span, which also keeps the bounds of the draws in
        // order.
        st.first[d] = uniform(-30, GridMinutes + 30);
        st.last[d] = st.first[d] + uniform(0, 600);
        st.busy[d] = uniform(0, st.last[d] - st.first[d]);
      }
      // Goes 8 below zero and 8 above the highest total the classes can reach.
      st.credits = uniform(-8, credits + 8);
      st.breakCost = uniform(0, 1) ? 0.0 : std::uniform_real_distribution<double>(0, 2)(rng);
      const double fast = rater.RateStats(st), explained = rater.ExplainStats(st).Total;
      // Comparing the bits tells 0.0 from -0.0 and allows no rounding. Equal ratings keep the
      // order found, so even a difference in the last bit could change a ranking.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(explained))
          << "round " << round << ", stats " << s << ": " << fast << " against " << explained;
      // One more section, added or rated straight from the sum.
      const auto k = static_cast<std::size_t>(uniform(0, static_cast<int>(t.Classes.size()) - 1));
      // The section is added to a copy, because RateWith below must start from the untouched sum.
      ScheduleRater::DayStats more = st;
      rater.AddSection(more, k, 0);
      const double added = rater.RateStats(more), with = rater.RateWith(st, k, 0);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(with), std::bit_cast<std::uint64_t>(added))
          << "round " << round << ", stats " << s << ": " << with << " against " << added;
    }
  }
}

}  // namespace

namespace {

// A section that meets more than once rates as its meetings would as
// sections of classes of their own (its credits on the first): per day the
// first start, the last end and the class minutes of all of them, the
// wanted breaks they take; a minute two of its meetings share counts once,
// and days the rating leaves out count for nothing.
TEST(Rating, EveryMeetingOfASectionCountsOnItsDay) {
  // Takes the section by value and returns it, so calls can be nested to add several meetings.
  const auto withMeeting = [](SectionRecord s, ClockTime start, ClockTime end, DaySet days) {
    s.MoreMeetings.push_back({"", start, end, days});
    return s;
  };
  Preferences p;  // the defaults weigh most terms
  p.MostHoursDays = TU;
  p.WantedBreaks = {SectionRecord{"7", "1", 12.0, 13.0, M | TU}};
  // Monday gets two of the meetings: it starts at 9:00, ends at 16:00 and holds 50 + 60 = 110
  // class minutes.
  const SectionRecord twice = withMeeting(withMeeting(Section(9.0, 9.50, M | W), 12.30, 14.0, TU), 15.0, 16.0, M | SA);
  ClassTable one;
  one.Classes.push_back(Class("C", {twice}, {.Credits = 4}));
  ClassTable split;
  split.Classes.push_back(Class("C", {Section(9.0, 9.50, M | W)}, {.Credits = 4}));
  split.Classes.push_back(Class("C", {Section(12.30, 14.0, TU)}));
  split.Classes.push_back(Class("C", {Section(15.0, 16.0, M | SA)}));
  // With last day 4 the Saturday part of the third meeting must be ignored, and with 6 it must
  // count.
  for (const int lastDay : {4, 6}) {
    p.LastDay = static_cast<std::uint8_t>(lastDay);
    const RatingBreakdown a = ScheduleRater(one, p).Explain(std::vector<std::uint16_t>{0});
    const RatingBreakdown b = ScheduleRater(split, p).Explain(std::vector<std::uint16_t>{0, 0, 0});
    for (std::size_t i = 0; i < RatingTermCount; ++i) EXPECT_NEAR(a.Measure[i], b.Measure[i], 1e-12) << i;
    EXPECT_NEAR(a.Total, b.Total, 1e-12);
    ScheduleRater::DayStats st;
    // Starting from an empty sum, adding the only section must give exactly the rating of the
    // whole schedule.
    EXPECT_EQ(ScheduleRater(one, p).RateWith(st, 0, 0), ScheduleRater(one, p).Rate(std::vector<std::uint16_t>{0}));
  }
  // Two meetings of one section on one day overlap: their shared minutes
  // count once, in the class minutes and in a wanted break.
  const SectionRecord overlapping = withMeeting(Section(11.0, 12.30, M), 12.0, 13.0, M);
  // The meetings take 30 and 60 minutes of the break. Added up they would give a share of 1.5, but
  // the 30 shared minutes count once, so the share is 1.
  EXPECT_DOUBLE_EQ(BreakShareTaken(overlapping, SectionRecord{"7", "1", 12.0, 13.0, M}, 4), 1.0);
  ClassTable t;
  t.Classes.push_back(Class("C", {overlapping}));
  ScheduleRater::DayStats st;
  const ScheduleRater rater(t, p);
  rater.AddSection(st, 0, 0);
  // The meetings last 90 and 60 minutes and share 30, so 120 are busy, from 11:00 (minute 660) to
  // 13:00 (minute 780).
  EXPECT_EQ(st.busy[0], 120);
  EXPECT_EQ(st.first[0], 660);
  EXPECT_EQ(st.last[0], 780);
}

}  // namespace
