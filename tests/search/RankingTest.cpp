#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "model/ClockTime.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/Rating.h"
#include "search/SearchSpace.h"
#include "search/ranking/Ranking.h"

using namespace classsets;

namespace {

void RandomCredits(std::mt19937& rng, ClassTable& t) {
  for (ClassRecord& c : t.Classes) c.Credits = static_cast<std::int16_t>(std::uniform_int_distribution<int>(0, 5)(rng));
}

std::vector<std::uint16_t> Of(ScheduleRecord r) { return {r.begin(), r.end()}; }

// The full ranking folded by hand: each timetable where it first appears
// (`Firsts`, places in `ranked`) and how many schedules make it (`Members`).
struct Folded {
  std::vector<std::size_t> Firsts;
  std::vector<std::uint64_t> Members;
};

Folded FoldTimetables(const ClassTable& t, const ScheduleList& ranked) {
  std::map<Timetable, std::size_t> seen;
  Folded f;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const auto [it, fresh] = seen.emplace(TimetableOf(t, ranked[i]), f.Firsts.size());
    if (fresh) {
      f.Firsts.push_back(i);
      f.Members.push_back(0);
    }
    ++f.Members[it->second];
  }
  return f;
}

const char* WalkName(RankingWalk walk) {
  switch (walk) {
    case RankingWalk::Fastest: return "fastest walk";
    case RankingWalk::Bounded: return "bounded walk";
    case RankingWalk::Reordered: return "bounded walk in another order of the classes";
  }
  return "";
}

// The full ranking of every stored schedule against the ranking, walked
// every way (the plain walk that rates them all, the bounded search in the
// table's order of the classes and in another).
void ExpectTopAgrees(const ClassTable& t, const Preferences& p, std::size_t k) {
  const ScheduleList all = AllSchedules(t, p);
  const ScheduleList ranked = RankSchedules(t, p, all);
  const ScheduleRater rater(t, p);
  for (const RankingWalk walk : {RankingWalk::Fastest, RankingWalk::Bounded, RankingWalk::Reordered}) {
    SCOPED_TRACE(WalkName(walk));
    const std::vector<RankedSchedule> top = RankTopSchedules(t, p, k, {}, walk).Best;
    ASSERT_EQ(top.size(), std::min(k, ranked.size()));
    for (std::size_t i = 0; i < top.size(); ++i) {
      ASSERT_EQ(top[i].Sections, Of(ranked[i])) << "place " << i + 1;
      ASSERT_EQ(top[i].Rating, rater.Rate(ranked[i])) << "place " << i + 1;
    }
  }
  ASSERT_EQ(CountCompatibleSchedules(t, p).Schedules, BigCount(all.size()));
}

TEST(Ranking, TopKIsTheFirstKOfTheFullRankingOnGeneratedSets) {
  std::mt19937 rng(1717);
  const std::size_t ks[] = {1, 3, 10, 1000};
  for (int round = 0; round < 300; ++round) {
    ClassTable t = RandomClassSet(rng, SmallSetShapes[round % 3]);
    RandomCredits(rng, t);
    const Preferences p = round % 5 == 0 ? Preferences{} : RandomPreferences(rng);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, p, ks[round % 4]);
  }
}

// The same with sections that meet more than once and sections that go
// only with sections of another class: the bounds take every meeting, and a
// linked set is counted by a walk that knows its links.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingOnSetsWithMeetingsAndLinks) {
  std::mt19937 rng(2701);
  const std::size_t ks[] = {1, 3, 10, 1000};
  for (int round = 0; round < 300; ++round) {
    RandomShape shape = SmallSetShapes[round % 3];
    shape.MoreMeetingsShare = round % 2 == 0 ? 0.4 : 0.1;
    shape.LinkedShare = round % 3 == 0 ? 0 : 0.4;
    ClassTable t = RandomClassSet(rng, shape);
    RandomCredits(rng, t);
    const Preferences p = round % 5 == 0 ? Preferences{} : RandomPreferences(rng);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, p, ks[round % 4]);
  }
}

// Sets where every combination fits (each class in its own slot, its
// sections on different days) and sets of consecutive hours: the bounds
// weigh the later classes' choices together there, and must not cut a
// schedule that ranks.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingWhereEveryCombinationFits) {
  struct Shape {
    int classes, sections, step, length;
  };
  const Shape shapes[] = {{12, 2, 15, 10}, {7, 4, 30, 20}, {6, 5, 60, 50}, {5, 6, 45, 50}, {8, 3, 20, 30}};
  std::mt19937 rng(2024);
  for (int round = 0; round < 40; ++round) {
    const Shape& s = shapes[round % 5];
    ClassTable t;
    for (int k = 0; k < s.classes; ++k) {
      std::vector<SectionRecord> list;
      for (int i = 0; i < s.sections; ++i) {
        const int start = 8 * 60 + k * s.step;
        list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + s.length),
                               static_cast<DaySet>(1 + (i * 7 + k + round) % 31), std::to_string(i + 1)));
      }
      t.Classes.push_back(Class(Code(k + 1), std::move(list)));
    }
    RandomCredits(rng, t);
    if (round % 4 == 3) t.Classes.back().Optional = 1;
    const Preferences p = round % 5 == 0 ? Preferences{} : RandomPreferences(rng);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, p, round % 2 == 0 ? 10 : 1000);
  }
}

// Sets whose classes follow each other through the day, mostly every
// combination fitting: each class in its own slot on day sets that differ from section
// to section (weekends among them), or with its sections a minute apart on
// the days of its slot (Monday, Wednesday and Friday, or Tuesday and
// Thursday every other class; every third class's sections of different
// lengths; or a minute apart from the next class, so that some clash),
// where most classes cannot change the first start or the last end of a day
// and many schedules tie (the larger ones past what a first look sees); in
// time order, backwards and
// shuffled, with and without a break in a slot's minutes, under the default
// preferences and mixes of them.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingOfClassesThatFollowEachOther) {
  struct Shape {
    int classes, sections, step, length;
    bool shifted;
    int dayKinds;  // shifted: 1 every class on Monday, Wednesday and Friday, 2 alternating with Tuesday and Thursday
  };
  const Shape shapes[] = {{8, 3, 20, 15, false, 31}, {10, 2, 15, 10, false, 31}, {6, 4, 30, 20, false, 127},
                          {7, 3, 60, 50, true, 1},   {5, 5, 45, 40, true, 1},    {6, 4, 60, 50, true, 2},
                          {7, 3, 40, 30, true, 2},   {9, 2, 30, 25, false, 31},  {7, 3, 31, 30, true, 1},
                          {8, 4, 60, 50, true, 1},   {6, 7, 45, 40, true, 2}};
  std::mt19937 rng(2727);
  for (int round = 0; round < 66; ++round) {
    const Shape& s = shapes[round % 11];
    ClassTable t;
    for (int k = 0; k < s.classes; ++k) {
      std::vector<SectionRecord> list;
      for (int i = 0; i < s.sections; ++i) {
        const int start = 8 * 60 + k * s.step + (s.shifted ? i : 0);
        const int length = s.length - (s.shifted && k % 3 == 2 ? 2 * i : 0);
        DaySet days = static_cast<DaySet>(1 + (i * 7 + k + round) % s.dayKinds);
        if (s.shifted) days = s.dayKinds == 2 && k % 2 == 1 ? Tue | Thu : Mon | Wed | Fri;
        list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + length), days, std::to_string(i + 1)));
      }
      ClassRecord c = Class(Code(k + 1), std::move(list));
      c.Credits = 3;
      t.Classes.push_back(std::move(c));
    }
    if (round % 8 == 5) RandomCredits(rng, t);
    if (round % 3 == 1) std::reverse(t.Classes.begin(), t.Classes.end());
    if (round % 3 == 2) std::shuffle(t.Classes.begin(), t.Classes.end(), rng);
    Preferences p = round % 4 == 0 ? Preferences{} : RandomPreferences(rng);
    if (round % 4 == 2) p.LastDay = 6;
    if (round % 5 == 3)
      p.WantedBreaks = {SectionRecord{"7", "1", TimeAtMinute(8 * 60 + s.step), TimeAtMinute(8 * 60 + 3 * s.step),
                                      static_cast<DaySet>(Mon | Tue)}};
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, p, round % 3 == 0 ? 1 : round % 3 == 1 ? 10 : 1000);
  }
}

// Term-shaped sets (sections on the usual day patterns through the day)
// under preferences whose terms pull against each other: compactness below
// neutral, several start and end terms at once, an uneven spread. The
// bounds weigh these together and must not cut a schedule that ranks.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingOnTermsWithTermsThatPullApart) {
  const auto set = [](Preferences p, auto&& change) {
    change(p);
    return p;
  };
  const std::vector<Preferences> prefs = {
      set(Preferences{}, [](Preferences& p) { p.CompactWeight = -1.0; }),
      set(Preferences{},
          [](Preferences& p) {
            p.CompactWeight = -0.6;
            p.StartAtWeight = 0.8;
            p.StartAfterWeight = 1.0;
            p.EndAsSoonAsPossible = 1;
          }),
      set(Preferences{},
          [](Preferences& p) {
            p.EvenSpreadWeight = 1.0;
            p.StartBeforeWeight = -0.4;
            p.EndAsSoonAsPossible = 0;
            p.EndAtWeight = -1.0;
            p.EndAfterWeight = 0.6;
          }),
      set(Preferences{},
          [](Preferences& p) {
            p.EvenSpreadWeight = -0.8;
            p.CompactWeight = -0.2;
            p.StartAtWeight = -0.8;
            p.PreferredStart = TimeAtMinute(10 * 60);
          }),
      // Compactness rated 2 and the even spread 8; every rated weight 0; an
      // uneven week over the whole week, Friday the one MOST day, no LEAST
      // day.
      set(Preferences{},
          [](Preferences& p) {
            p.CompactWeight = -0.6;
            p.EvenSpreadWeight = 0.6;
          }),
      set(Preferences{},
          [](Preferences& p) {
            for (double* w : {&p.CompactWeight, &p.EvenSpreadWeight, &p.StartAtWeight, &p.StartBeforeWeight,
                              &p.StartAfterWeight, &p.EndAtWeight, &p.EndBeforeWeight, &p.EndAfterWeight,
                              &p.ExactCreditsWeight, &p.FewerCreditsWeight, &p.MoreCreditsWeight})
              *w = -1.0;
          }),
      set(Preferences{},
          [](Preferences& p) {
            p.EvenSpreadWeight = -1.0;
            p.MostHoursDays = Fri;
            p.LeastHoursDays = 0;
            p.LastDay = 6;
          }),
  };
  std::mt19937 rng(404);
  for (int round = 0; round < 42; ++round) {
    const ClassTable t = LargeTerm(rng, 4 + round % 3, 6, round % 2);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, prefs[static_cast<std::size_t>(round) % prefs.size()], round % 3 == 0 ? 1000 : 10);
  }
}

// Electives: terms of six to eight classes, three to six of them optional,
// where every branch above an optional class weighs leaving it out
// (other credits) against taking a section (fuller days); under the default
// preferences (each optional class taken costs credits), under credit terms
// that want optional classes taken, and under random ones; with equal,
// random and negative credits.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingOnElectives) {
  const auto credits = [](double exact, double fewer, double more, int optimum) {
    Preferences p;
    p.ExactCreditsWeight = exact;
    p.FewerCreditsWeight = fewer;
    p.MoreCreditsWeight = more;
    p.OptimumCredits = static_cast<std::int16_t>(optimum);
    return p;
  };
  std::mt19937 rng(3131);
  const std::size_t ks[] = {1, 10, 3, 1000};
  for (int round = 0; round < 40; ++round) {
    const int classes = 6 + round % 3, optional = 3 + round % 4;
    ClassTable t = LargeTerm(rng, classes, 3 + round % 2, optional);
    if (round % 4 == 1) RandomCredits(rng, t);
    if (round % 8 == 3) t.Classes[static_cast<std::size_t>(classes - 1)].Credits = -2;
    const int compulsory = 3 * (classes - optional);
    const Preferences prefs[] = {Preferences{}, credits(1.0, 0, -1.0, compulsory), credits(1.0, 0, 0, compulsory + 6),
                                 credits(0, 0.8, 0.4, compulsory + 3), RandomPreferences(rng)};
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, prefs[round % 5], ks[round % 4]);
  }
}

// Ties: every preference neutral with the two day sets equal (every
// schedule rates the same: the first k found), and the credit terms alone
// (many equal ratings), where the bound is exact and a branch that can only
// tie the k-th is left out when it comes after it; and equal day sets that
// do not cancel, where it is not.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingUnderTies) {
  const auto neutral = [](DaySet days, std::uint8_t lastDay) {
    Preferences p;
    p.CompactWeight = p.EvenSpreadWeight = 0;
    p.EndAtWeight = p.EndBeforeWeight = p.EndAfterWeight = 0;
    p.ExactCreditsWeight = p.MoreCreditsWeight = 0;
    p.EndAsSoonAsPossible = 0;
    p.MostHoursDays = p.LeastHoursDays = days;
    p.LastDay = lastDay;
    return p;
  };
  const auto credits = [&](double exact, double fewer, double more, int optimum, DaySet days) {
    Preferences p = neutral(days, 4);
    p.ExactCreditsWeight = exact;
    p.FewerCreditsWeight = fewer;
    p.MoreCreditsWeight = more;
    p.OptimumCredits = static_cast<std::int16_t>(optimum);
    return p;
  };
  Preferences compact = credits(1.0, 0, 0, 9, 0x1F);
  compact.CompactWeight = 0.2;
  // Ties at the most a schedule can rate: a start term alone, met by every
  // class at the same hour; fewer credits than many.
  Preferences startAt = neutral(0x1F, 4);
  startAt.StartAtWeight = 0.6;
  startAt.PreferredStart = TimeAtMinute(9 * 60);
  Preferences endBefore = neutral(0, 4);
  endBefore.EndBeforeWeight = 1.0;
  endBefore.PreferredEnd = TimeAtMinute(20 * 60);
  const std::vector<Preferences> prefs = {
      neutral(0, 4),
      neutral(0x1F, 4),
      neutral(0x7F, 6),
      neutral(0x03, 4),
      credits(1.0, 0, 0, 9, 0),
      credits(0.6, 0, 0, 12, 0x1F),
      credits(0, -0.4, 0.8, 10, 0),
      credits(0.2, 0.6, -1.0, 7, 0x1F),
      compact,
      startAt,
      credits(0, 1.0, 0, 30, 0x1F),
      endBefore,
  };
  std::mt19937 rng(2727);
  const std::size_t ks[] = {1, 3, 10, 1000};
  for (int round = 0; round < 120; ++round) {
    ClassTable t =
        round % 2 == 0 ? RandomClassSet(rng, SmallSetShapes[round % 3]) : LargeTerm(rng, 4 + round % 3, 6, round % 4);
    // Every section at 9:00 for 50 minutes now and then: the start and end
    // terms rate every schedule the same.
    if (round % 3 == 0)
      for (ClassRecord& c : t.Classes)
        for (SectionRecord& sec : c.Sections) {
          sec.StartTime = TimeAtMinute(9 * 60);
          sec.EndTime = TimeAtMinute(9 * 60 + 50);
          sec.MoreMeetings.clear();
        }
    RandomCredits(rng, t);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectTopAgrees(t, prefs[static_cast<std::size_t>(round) % prefs.size()], ks[round % 4]);
  }
}

// Past a million compatible schedules: many equal ratings (same hours on
// different days), so ties must come in the order found.
TEST(Ranking, TopKIsTheFirstKOfTheFullRankingPastAMillion) {
  std::mt19937 rng(99);
  for (int round = 0; round < 2; ++round) {
    ClassTable t = RandomWeek(rng, 7, 8, 8, 18, 50, 1);
    RandomCredits(rng, t);
    const Preferences p = round == 0 ? Preferences{} : RandomPreferences(rng);
    const ScheduleList all = AllSchedules(t, p);
    ASSERT_GT(all.size(), 1'000'000u) << "the set must pass a million";
    const ScheduleList ranked = RankSchedules(t, p, all);
    for (const RankingWalk walk : {RankingWalk::Fastest, RankingWalk::Reordered}) {
      SCOPED_TRACE(WalkName(walk));
      const std::vector<RankedSchedule> top = RankTopSchedules(t, p, 1000, {}, walk).Best;
      ASSERT_EQ(top.size(), 1000u);
      for (std::size_t i = 0; i < top.size(); ++i) ASSERT_EQ(top[i].Sections, Of(ranked[i])) << "place " << i + 1;
    }
    EXPECT_EQ(CountCompatibleSchedules(t, p).Schedules, BigCount(all.size()));
  }
}

TEST(Ranking, EqualTimetablesAreOneEntryInTheOrderOfTheirFirstSchedule) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 150; ++round) {
    // Few distinct times, so that many sections of a class meet alike.
    ClassTable t = RandomWeek(rng, 1 + round % 5, 6, 8, 10, 50, 2);
    RandomCredits(rng, t);
    if (round % 3 == 0) t.Classes.front().Optional = 1;
    const Preferences p = RandomPreferences(rng);
    SCOPED_TRACE("round " + std::to_string(round));
    const ScheduleList all = AllSchedules(t, p);
    const ScheduleList ranked = RankSchedules(t, p, all);
    const auto [firsts, members] = FoldTimetables(t, ranked);
    const std::size_t k = round % 2 == 0 ? 5 : 1000;
    const RankingWalk walks[] = {RankingWalk::Fastest, RankingWalk::Bounded, RankingWalk::Reordered};
    const Ranking r = RankTimetables(t, p, k, {}, walks[round % 6 / 2]);
    EXPECT_EQ(r.Schedules, BigCount(all.size()));
    EXPECT_EQ(r.Timetables, BigCount(firsts.size()));
    ASSERT_EQ(r.Best.size(), std::min(k, firsts.size()));
    for (std::size_t i = 0; i < r.Best.size(); ++i) {
      const RankedTimetable& e = r.Best[i];
      ASSERT_EQ(e.Sections, Of(ranked[firsts[i]])) << "entry " << i + 1;
      EXPECT_EQ(e.Schedules, BigCount(members[i]));
      for (std::size_t c = 0; c < e.Alternatives.size(); ++c)
        for (std::uint16_t alt : e.Alternatives[c]) {
          std::vector<std::uint16_t> other = e.Sections;
          other[c] = alt;
          EXPECT_EQ(TimetableOf(t, other), TimetableOf(t, ranked[firsts[i]]));
        }
    }
    // The entries kept compactly are the same entries, made when read; the
    // count folds the equal sections too.
    const Ranking compact = RankTimetables(t, p, k, {}, walks[round % 6 / 2], nullptr, nullptr, true);
    EXPECT_TRUE(compact.Best.empty());
    ASSERT_EQ(compact.EntryCount(), r.Best.size());
    for (std::size_t i = 0; i < r.Best.size(); ++i) {
      const RankedTimetable e = compact.EntryAt(i);
      EXPECT_EQ(e.Sections, r.Best[i].Sections);
      EXPECT_EQ(e.Rating, r.Best[i].Rating);
      EXPECT_EQ(compact.EntryRating(i), r.Best[i].Rating);
      EXPECT_EQ(e.Alternatives, r.Best[i].Alternatives);
      EXPECT_EQ(e.Schedules, r.Best[i].Schedules);
    }
    EXPECT_EQ(CountCompatibleSchedules(t, p).Schedules, BigCount(all.size()));
  }
}

// The same where sections meet more than once and go with sections of the
// class before them: only sections alike in every meeting, in their links
// and in the links that name them are one entry.
TEST(Ranking, EqualTimetablesWithMeetingsAndLinksAreOneEntry) {
  std::mt19937 rng(4343);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 150; ++round) {
    ClassTable t = RandomWeek(rng, 2 + round % 4, 6, 8, 10, 50, 2);
    for (std::size_t k = 0; k < t.Classes.size(); ++k)
      for (SectionRecord& sec : t.Classes[k].Sections) {
        if (pick(0, 2) == 0)
          sec = WithMeeting(sec, TimeAtMinute(60 * pick(14, 15)), TimeAtMinute(60 * pick(14, 15) + 30), Fri);
        if (k > 0 && round % 2 == 0 && pick(0, 1) == 0)
          sec.Links = {{t.Classes[k - 1].CourseCode, std::to_string(pick(1, 3))}, {t.Classes[k - 1].CourseCode, "4"}};
      }
    RandomCredits(rng, t);
    if (round % 3 == 0) t.Classes.front().Optional = 1;
    const Preferences p = RandomPreferences(rng);
    SCOPED_TRACE("round " + std::to_string(round));
    const ScheduleList ranked = RankSchedules(t, p, AllSchedules(t, p));
    const auto [firsts, members] = FoldTimetables(t, ranked);
    const std::size_t k = round % 2 == 0 ? 5 : 1000;
    const RankingWalk walks[] = {RankingWalk::Fastest, RankingWalk::Bounded, RankingWalk::Reordered};
    const Ranking r = RankTimetables(t, p, k, {}, walks[round % 6 / 2]);
    EXPECT_EQ(r.Schedules, BigCount(ranked.size()));
    EXPECT_EQ(r.Timetables, BigCount(firsts.size()));
    ASSERT_EQ(r.Best.size(), std::min(k, firsts.size()));
    for (std::size_t i = 0; i < r.Best.size(); ++i) {
      ASSERT_EQ(r.Best[i].Sections, Of(ranked[firsts[i]])) << "entry " << i + 1;
      EXPECT_EQ(r.Best[i].Schedules, BigCount(members[i]));
    }
  }
}

// The number of compatible schedules by plain recursion over the classes,
// each later class's choices narrowed by every choice taken.
std::uint64_t CountByRecursion(const SearchSpace& space, int k, std::vector<std::uint64_t>& live) {
  const int n = space.ClassCount();
  if (k == n) return 1;
  std::uint64_t total = 0;
  const std::uint64_t mine = live[static_cast<std::size_t>(k)];
  for (std::size_t i = 0; i < space.Choices(k).size(); ++i) {
    if (!((mine >> i) & 1)) continue;
    const std::vector<std::uint64_t> before = live;
    bool open = true;
    for (int j = k + 1; j < n && open; ++j) {
      for (std::size_t b = 0; b < space.Choices(j).size(); ++b)
        if (!space.Compatible(k, i, j, b)) live[static_cast<std::size_t>(j)] &= ~(std::uint64_t{1} << b);
      open = live[static_cast<std::size_t>(j)] != 0;
    }
    if (open) total += CountByRecursion(space, k + 1, live);
    live = before;
  }
  return total;
}

std::uint64_t CountByRecursion(const ClassTable& t) {
  SearchSpace space;
  EXPECT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
  std::vector<std::uint64_t> live;
  for (int k = 0; k < space.ClassCount(); ++k) live.push_back(space.Domain(k)[0]);
  return space.Empty() ? 0 : CountByRecursion(space, 0, live);
}

// A set of millions of schedules whose states seldom repeat, so that the
// counts come from the sweep over the day rather than the memoised walk:
// both counts agree with a plain recursion, equal sections folded.
TEST(Ranking, CountsOfASetTooLargeForTheQuickWalk) {
  std::mt19937 rng(6);
  const ClassTable plain = RandomWeek(rng, 9, 8, 8, 16, 50, 3);
  ClassTable doubled = plain;
  ClassRecord& c = doubled.Classes.front();
  const SectionList first = c.Sections;
  c.Sections.insert(c.Sections.end(), first.begin(), first.end());
  // Every class must take a section, so each timetable stands for two
  // schedules.
  const std::uint64_t timetables = CountByRecursion(plain), schedules = 2 * timetables;
  ASSERT_GT(timetables, 5'000'000u);
  const Ranking r = RankTimetables(doubled, Preferences{}, 10);
  ASSERT_FALSE(r.Stopped);
  EXPECT_EQ(r.Timetables, BigCount(timetables));
  EXPECT_EQ(r.Schedules, BigCount(schedules));
  EXPECT_EQ(CountCompatibleSchedules(doubled, Preferences{}).Schedules, BigCount(schedules));

  // Ranking more of the same takes the counts of the ranking before (marked
  // here to show they are taken); a stopped one's are counted again.
  Ranking marked = r;
  marked.Timetables = 5;
  marked.Schedules = 7;
  const Ranking more = RankTimetables(doubled, Preferences{}, 20, {}, RankingWalk::Fastest, nullptr, &marked);
  EXPECT_EQ(more.Timetables, BigCount(5));
  EXPECT_EQ(more.Schedules, BigCount(7));
  ASSERT_EQ(more.Best.size(), 20u);
  for (std::size_t i = 0; i < r.Best.size(); ++i) EXPECT_EQ(more.Best[i].Sections, r.Best[i].Sections);
  marked.Stopped = true;
  EXPECT_EQ(RankTimetables(doubled, Preferences{}, 20, {}, RankingWalk::Fastest, nullptr, &marked).Schedules,
            BigCount(schedules));
}

TEST(Ranking, CountsPastSixtyFourBits) {
  // 30 classes of 5 sections, all compatible: 5^30 schedules, one timetable.
  ClassTable t;
  for (int k = 0; k < 30; ++k) {
    std::vector<SectionRecord> sections;
    for (int s = 0; s < 5; ++s) sections.push_back(Section(TimeAtMinute(k * 40), TimeAtMinute(k * 40 + 30), Mon));
    t.Classes.push_back(Class(Code(k + 1), sections));
  }
  BigCount expected(1);
  for (int k = 0; k < 30; ++k) expected.MultiplyBy(5);
  EXPECT_EQ(CountCompatibleSchedules(t, Preferences{}).Schedules, expected);
  const Ranking r = RankTimetables(t, Preferences{}, 10);
  EXPECT_EQ(r.Schedules, expected);
  EXPECT_EQ(r.Timetables, BigCount(1));
  ASSERT_EQ(r.Best.size(), 1u);
  EXPECT_EQ(r.Best[0].Schedules, expected);
}

TEST(Ranking, StopsWhenAskedAndKeepsTheBestSeen) {
  // 10^8 schedules, every one its own timetable: class k at hour k, its
  // sections on different days.
  ClassTable t;
  for (int k = 0; k < 8; ++k) {
    std::vector<SectionRecord> sections;
    for (int s = 0; s < 10; ++s)
      sections.push_back(
          Section(TimeAtMinute(8 * 60 + k * 60), TimeAtMinute(8 * 60 + k * 60 + 50), static_cast<DaySet>(s + 1)));
    t.Classes.push_back(Class(Code(k + 1), sections));
  }
  int polls = 0;
  const Ranking r = RankTimetables(t, Preferences{}, 10, [&] { return ++polls >= 3; });
  EXPECT_TRUE(r.Stopped);
  EXPECT_FALSE(r.Best.empty());
  polls = 0;
  const TopSchedules top = RankTopSchedules(t, Preferences{}, 10, [&] { return ++polls >= 3; });
  EXPECT_TRUE(top.Stopped);
  EXPECT_FALSE(top.Best.empty());
}

// A count stopped says so and gives no number (on a large term, whose count
// takes far longer than one poll).
TEST(Ranking, AStoppedCountSaysSo) {
  std::mt19937 rng(11);
  const ClassTable t = RandomWeek(rng, 10, 30, 8, 19, 50, 3);
  const ScheduleCount count = CountCompatibleSchedules(t, Preferences{}, [] { return true; });
  EXPECT_TRUE(count.Stopped);
  EXPECT_TRUE(count.Schedules.IsZero());
}

// A ranking stopped at any moment gives no counts, never a part of them:
// stopped in its walk, or once the walk is done (its best proven) while it
// counts, which takes far longer here (electives: 2.3e11 schedules).
TEST(Ranking, ARankingStoppedWhileItCountsGivesNoCounts) {
  std::mt19937 rng(11);
  const ClassTable t = LargeTerm(rng, 14, 10, 8);
  bool stoppedWhileCounting = false;
  for (int polls = 1; !stoppedWhileCounting && polls < 1 << 12; polls *= 2) {
    SCOPED_TRACE("stopped at poll " + std::to_string(polls));
    int asked = 0;
    RankingProgress progress;
    const Ranking r = RankTimetables(
        t, Preferences{}, 10, [&] { return ++asked >= polls; }, RankingWalk::Fastest, &progress);
    ASSERT_TRUE(r.Stopped);
    stoppedWhileCounting = progress.Counting;
    EXPECT_EQ(r.Proven, progress.Counting);
    // The progress says the count runs only once the walk has proven its best.
    if (progress.Counting) {
      ASSERT_FALSE(r.Best.empty());
      EXPECT_TRUE(r.Bounded);
      EXPECT_EQ(r.Bound, r.Best.front().Rating);
      EXPECT_EQ(progress.Bound, r.Best.front().Rating);
    }
    EXPECT_TRUE(r.Timetables.IsZero());
    EXPECT_TRUE(r.Schedules.IsZero());
  }
  EXPECT_TRUE(stoppedWhileCounting) << "no stop fell in the count";
}

// A large term stopped once the walk in found order has begun: the walk
// has not yet come to a schedule as good as the first look's, but what the
// first look found is kept, best first, each once.
TEST(Ranking, AStoppedWalkKeepsWhatTheFirstLookFound) {
  std::mt19937 rng(11);
  const ClassTable t = RandomWeek(rng, 10, 30, 8, 19, 50, 3);
  int polls = 0;
  RankingProgress progress;
  const Ranking r = RankTimetables(
      t, Preferences{}, 10, [&] { return ++polls >= 8; }, RankingWalk::Fastest, &progress);
  ASSERT_TRUE(r.Stopped);
  ASSERT_EQ(r.Best.size(), 10u);
  // The count it gives is the one the progress showed last: every rating
  // made of what the first look, its polish and the walk saw.
  EXPECT_GT(r.Rated, 10'000u);
  EXPECT_EQ(r.Rated, progress.Rated);
  EXPECT_EQ(r.Best.front().Rating, progress.Best);
  for (std::size_t i = 1; i < r.Best.size(); ++i) {
    EXPECT_GE(r.Best[i - 1].Rating, r.Best[i].Rating);
    EXPECT_NE(r.Best[i - 1].Sections, r.Best[i].Sections);
  }
}

}  // namespace

// A ranking stopped part way says how high a schedule it has not proven
// away could still rate: never below the best there is, nor below the best
// it kept; a ranking that finishes has proven its best.
TEST(Ranking, AStoppedRankingBoundsWhatItHasNotRated) {
  std::mt19937 rng(31);
  int bounded = 0;
  for (int round = 0; round < 4; ++round) {
    const ClassTable t = LargeTerm(rng, 7, 12, round % 3);
    const Preferences p = round % 2 == 0 ? Preferences{} : RandomPreferences(rng);
    SCOPED_TRACE("round " + std::to_string(round));
    const Ranking done = RankTimetables(t, p, 10);
    ASSERT_FALSE(done.Stopped);
    ASSERT_FALSE(done.Best.empty());
    const double best = done.Best.front().Rating;
    EXPECT_TRUE(done.Bounded);
    EXPECT_EQ(done.Bound, best);
    for (const RankingWalk walk : {RankingWalk::Bounded, RankingWalk::Reordered}) {
      SCOPED_TRACE(WalkName(walk));
      for (const int stopAt : {30, 120, 600}) {
        int polls = 0;
        RankingProgress progress;
        const Ranking r = RankTimetables(
            t, p, 10, [&] { return ++polls >= stopAt; }, walk, &progress);
        if (!r.Stopped || !r.Bounded) continue;
        ++bounded;
        EXPECT_TRUE(progress.Bounded);
        EXPECT_GE(std::max(progress.Bound, progress.Best), best) << "stopped at poll " << stopAt;
        EXPECT_GE(r.Bound, best);
        EXPECT_GE(r.Bound, r.Best.front().Rating);
      }
    }
  }
  EXPECT_GT(bounded, 0) << "no ranking was stopped in its bounded walk";
}
