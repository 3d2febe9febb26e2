#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/ScriptedBackend.h"
#include "search/ClassSets.h"
#include "search/Infeasibility.h"
#include "search/Overload.h"
#include "search/ReferenceEnumeration.h"
#include "search/SearchSpace.h"

using namespace classsets;

namespace {

// The choices of a table's classes as the search builds them ("no section"
// for an optional class or one without sections), checked by the overload
// check.
struct Loaded {
  std::vector<std::vector<Choice>> choices;
  std::vector<MeetingLists> more;

  explicit Loaded(const ClassTable& t) : choices(t.Classes.size()), more(t.Classes.size()) {
    for (std::size_t k = 0; k < t.Classes.size(); ++k) {
      for (std::size_t s = 0; s < t.Classes[k].Sections.size(); ++s)
        more[k].Append(choices[k], t.Classes[k].Sections[s], static_cast<std::uint16_t>(s));
      if (t.Classes[k].Optional || t.Classes[k].Sections.empty()) choices[k].push_back(Choice{});
    }
  }
  bool Overloaded() const {
    std::vector<LoadClass> load;
    for (std::size_t k = 0; k < choices.size(); ++k) load.push_back({choices[k], &more[k]});
    return ::Overloaded(load);
  }
};

ClassTable Of(std::vector<ClassRecord> classes) {
  ClassTable t;
  t.Classes = std::move(classes);
  return t;
}

// Both ends of a meeting count: two that touch clash, one minute apart fit.
// The gap between a window's end and the next start counts for every class
// after the first: windows of 50 minutes in steps of 5 need 55 minutes each.
TEST(Overload, CountsTheMinutesOfEachClassAndTheGapsBetweenThem) {
  const auto two = [](int secondStart) {
    return Of({Class("A", {Section(TimeAtMinute(480), TimeAtMinute(530), Mon)}),
               Class("B", {Section(TimeAtMinute(secondStart), TimeAtMinute(secondStart + 50), Mon)})});
  };
  EXPECT_TRUE(Loaded(two(530)).Overloaded());
  EXPECT_FALSE(Loaded(two(531)).Overloaded());

  struct Case {
    int classes, starts, minutes, step;
    DaySet days;
    bool overloaded;
  };
  const Case cases[] = {
      {10, 97, 50, 5, Mon, true},        {9, 97, 50, 5, Mon, false}, {10, 60, 60, 10, Tue | Thu, true},
      {9, 60, 60, 10, Tue | Thu, false}, {4, 8, 10, 5, Sun, true},   {3, 8, 10, 5, Sun, false},
      {6, 40, 59, 7, Fri, true},         {5, 40, 59, 7, Fri, false}, {2, 1, 0, 5, Sat, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.classes) + " x " + std::to_string(c.starts) + " windows of " +
                 std::to_string(c.minutes) + " in steps of " + std::to_string(c.step));
    EXPECT_EQ(Loaded(SlidingWindows(c.classes, c.starts, c.minutes, c.step, c.days)).Overloaded(), c.overloaded);
  }
}

// Only classes whose every choice meets on the day within the window are
// counted: an optional class, a class with a section on another day, and
// a class whose meetings lie outside the window are no part of the cause;
// one whose sections meet twice counts by its meeting on that day.
TEST(Overload, CountsOnlyTheClassesThatMustMeetInTheWindow) {
  const ClassTable nine = SlidingWindows(9, 97, 50, 5);
  ClassTable withOptional = Joined(nine, SlidingWindows(1, 97, 50, 5, Mon, 480, true));
  EXPECT_FALSE(Loaded(withOptional).Overloaded());
  ClassTable elsewhere = Joined(nine, SlidingWindows(1, 97, 50, 5));
  elsewhere.Classes.back().Sections.push_back(Section(TimeAtMinute(480), TimeAtMinute(530), Tue, "98"));
  EXPECT_FALSE(Loaded(elsewhere).Overloaded());
  EXPECT_FALSE(Loaded(Joined(nine, SlidingWindows(2, 12, 50, 5, Mon, 18 * 60))).Overloaded());
  EXPECT_TRUE(Loaded(Joined(nine, SlidingWindows(1, 97, 50, 5))).Overloaded());
  ClassTable twice = Joined(nine, SlidingWindows(1, 97, 50, 5, Wed));
  for (SectionRecord& s : twice.Classes.back().Sections) s = WithMeeting(s, s.StartTime, s.EndTime, Mon);
  EXPECT_TRUE(Loaded(twice).Overloaded());
  // A class of overlapping meetings only: no two classes of it fit.
  EXPECT_TRUE(Loaded(AllClashing(2, 30, 2, 4)).Overloaded());
  EXPECT_FALSE(Loaded(AllClashing(2, 30, 1, 4)).Overloaded());
}

// A family of crowded random sets: sections starting on five-minute steps
// from 8 AM, their days drawn from the first evenDays of days on even rounds
// and from all of them on odd ones, now and then a meeting again on any of
// them, now and then an optional class.
struct Crowded {
  unsigned seed;
  int rounds;
  std::vector<DaySet> days;
  int evenDays;
  int classesLo, classesHi, sectionsLo, sectionsHi;
  int startSteps, stepsLo, stepsHi;
  int againOdds, optionalOdds;
  int leastOverloaded;
};

// Never an overload where the straightforward search finds a schedule, and
// the check decides more than leastOverloaded of the family's sets.
void ExpectNeverWhereAScheduleFits(const Crowded& c) {
  std::mt19937 rng(c.seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int last = static_cast<int>(c.days.size()) - 1;
  int overloaded = 0;
  for (int round = 0; round < c.rounds; ++round) {
    ClassTable t;
    for (int k = pick(c.classesLo, c.classesHi); k > 0; --k) {
      std::vector<SectionRecord> list;
      for (int s = pick(c.sectionsLo, c.sectionsHi); s > 0; --s) {
        const int start = 480 + 5 * pick(0, c.startSteps);
        list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + 5 * pick(c.stepsLo, c.stepsHi)),
                               c.days[static_cast<std::size_t>(pick(0, round % 2 == 0 ? c.evenDays - 1 : last))],
                               std::to_string(s)));
        if (pick(0, c.againOdds) == 0) {
          const int again = 480 + 5 * pick(0, 24);
          list.back() = WithMeeting(list.back(), TimeAtMinute(again), TimeAtMinute(again + 5 * pick(0, 6)),
                                    c.days[static_cast<std::size_t>(pick(0, last))]);
        }
      }
      t.Classes.push_back(Class(Code(k), std::move(list), {.Optional = pick(0, c.optionalOdds) == 0}));
    }
    if (!Loaded(t).Overloaded()) continue;
    ++overloaded;
    ScriptedBackend keys;
    Console con(keys);
    ScheduleList list;
    ASSERT_EQ(reference::FindCompatibleSchedules(con, t, Preferences{}, list).Found, 0u) << "round " << round;
  }
  EXPECT_GT(overloaded, c.leastOverloaded);
}

// Never an overload where the straightforward search finds a schedule:
// crowded Monday mornings on five-minute steps (touching ends common), some
// sections on Tuesday too or instead, some meeting again, some classes
// optional.
TEST(Overload, NeverWhereAScheduleFits) {
  ExpectNeverWhereAScheduleFits({.seed = 2701,
                                 .rounds = 3000,
                                 .days = {Mon, Mon, Mon, Mon | Tue, Tue},
                                 .evenDays = 3,
                                 .classesLo = 2,
                                 .classesHi = 7,
                                 .sectionsLo = 1,
                                 .sectionsHi = 4,
                                 .startSteps = 24,
                                 .stepsLo = 0,
                                 .stepsHi = 12,
                                 .againOdds = 5,
                                 .optionalOdds = 6,
                                 .leastOverloaded = 300});
}

// Windows spread over days, each section on one day: the days' spans hold
// the classes together, however they are shared among the days. A class
// with a section outside the span, or an optional one, is no part of it.
TEST(Overload, CountsWindowsSpreadOverDays) {
  struct Case {
    int classes, starts, minutes, step;
    DaySet days;
    bool overloaded;
  };
  const Case cases[] = {
      {19, 97, 50, 5, Mon | Tue, true},        {18, 97, 50, 5, Mon | Tue, false},
      {28, 97, 50, 5, Mon | Wed | Fri, true},  {27, 97, 50, 5, Mon | Wed | Fri, false},
      {5, 4, 10, 5, Mon | Tue, true},          {4, 4, 10, 5, Mon | Tue, false},
      {3, 1, 50, 5, Tue | Thu, true},          {2, 1, 50, 5, Tue | Thu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.classes) + " x " + std::to_string(c.starts) + " windows of " +
                 std::to_string(c.minutes) + " on days " + std::to_string(c.days));
    EXPECT_EQ(Loaded(SpreadWindows(c.classes, c.starts, c.minutes, c.step, c.days)).Overloaded(), c.overloaded);
  }
  ClassTable escape = SpreadWindows(19, 97, 50, 5, Mon | Tue);
  escape.Classes.back().Sections.push_back(Section(TimeAtMinute(1200), TimeAtMinute(1250), Mon, "195"));
  EXPECT_FALSE(Loaded(escape).Overloaded());
  ClassTable optional = SpreadWindows(19, 97, 50, 5, Mon | Tue);
  optional.Classes.back().Optional = true;
  EXPECT_FALSE(Loaded(optional).Overloaded());
  // Eleven classes that share one Friday section: a search decides them
  // (the check alone cannot, the Friday section is outside the windows).
  EXPECT_FALSE(Loaded(WindowsWithEscape(11)).Overloaded());
}

// Never an overload where the straightforward search finds a schedule, on
// crowded short spans of two or three days, sections on one day or on two,
// some meeting again on another day, some classes optional.
TEST(Overload, NeverWhereAScheduleFitsOverSeveralDays) {
  ExpectNeverWhereAScheduleFits({.seed = 2702,
                                 .rounds = 2000,
                                 .days = {Mon, Tue, Wed, Mon, Tue, Mon | Tue, Tue | Wed},
                                 .evenDays = 2,
                                 .classesLo = 4,
                                 .classesHi = 9,
                                 .sectionsLo = 2,
                                 .sectionsHi = 4,
                                 .startSteps = 8,
                                 .stepsLo = 4,
                                 .stepsHi = 7,
                                 .againOdds = 6,
                                 .optionalOdds = 8,
                                 .leastOverloaded = 700});
}

// The existence check, the count and the no-fit explanation decide the
// sliding windows behind free classes without a search.
TEST(Overload, DecidesWindowsForTheSearchAndTheExplanation) {
  const ClassTable t = Joined(Pigeonhole(12, 10, 0, true), SlidingWindows(10, 97, 50, 5));
  SearchSpace space;
  ASSERT_EQ(space.Build(t, {}), SearchSpace::Status::Ready);
  EXPECT_TRUE(space.Overloaded());
  EXPECT_EQ(space.AnySchedule(1'000'000, {}), SearchSpace::Existence::No);
  const Infeasibility why = ExplainInfeasibility(t);
  EXPECT_TRUE(why.ClashingPairs.empty());
  EXPECT_EQ(why.ClashingSet, (std::vector<int>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));

  SearchSpace fits;
  ASSERT_EQ(fits.Build(Joined(Pigeonhole(12, 10, 0, true), SlidingWindows(9, 97, 50, 5)), {}),
            SearchSpace::Status::Ready);
  EXPECT_FALSE(fits.Overloaded());
  EXPECT_EQ(fits.AnySchedule(1'000'000, {}), SearchSpace::Existence::Yes);
}

}  // namespace
