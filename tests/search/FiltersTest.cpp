/*
 * Checks the schedule filters in two ways. Random class sets are run through ApplyFilters and then
 * searched, ranked and counted, and each result must match one built from all schedules of the
 * whole table by dropping those that KeepsFilters rejects. A small fixed term then pins which
 * sections each filter takes out, what ExplainFilters says when nothing is left, and which typed
 * forms are read. Filtering renumbers sections, so results from the filtered table go through
 * ToOriginal before they are compared with schedules of the whole table.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/ClockTime.h"
#include "search/ClassSets.h"
#include "search/Filters.h"
#include "search/Rating.h"

namespace {

using namespace classsets;

// Copies a schedule's section indexes, one per class, into a vector that compares by value with
// what ToOriginal returns.
std::vector<std::uint16_t> Of(ScheduleRecord r) { return {r.begin(), r.end()}; }

// Filters of every kind at random over the table's classes and hours.
ScheduleFilters RandomFilters(std::mt19937& rng, const ClassTable& t) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ScheduleFilters f;
  // One round in three asks for a free day, and one in four of those adds a second draw, which may
  // hit the same day again. The shift binds tighter than the |, so the two day bits are joined.
  if (pick(0, 2) == 0) f.FreeDays = static_cast<DaySet>(1u << pick(0, 6) | (pick(0, 3) == 0 ? 1u << pick(0, 6) : 0u));
  // Five-minute steps from 8:00 (5 * 96 = 480) to 12:00 (720). NotAfter below starts at 12:00, so
  // the two bounds can meet at noon but never cross.
  if (pick(0, 2) == 0) f.NotBefore = TimeAtMinute(5 * pick(8 * 12, 12 * 12));
  if (pick(0, 2) == 0) f.NotAfter = TimeAtMinute(5 * pick(12 * 12, 20 * 12));
  auto someSection = [&]() -> std::optional<SectionName> {
    const ClassRecord& c = t.Classes[static_cast<std::size_t>(pick(0, t.ClassCount() - 1))];
    // Without this return the pick below would get the range 0 to -1, which the distribution does
    // not allow.
    if (c.Sections.empty()) return std::nullopt;
    return SectionName{
        c.CourseCode,
        c.Sections[static_cast<std::size_t>(pick(0, static_cast<int>(c.Sections.size()) - 1))].SectionNumber};
  };
  if (pick(0, 3) == 0)
    if (auto n = someSection()) f.Locks.push_back(*n);
  // The draws are independent, so an exclude may repeat another or name the locked section, which
  // leaves no schedule at all.
  for (int e = pick(0, 2); e > 0; --e)
    if (auto n = someSection()) f.Excludes.push_back(*n);
  return f;
}

// The ranking of the filtered table, its schedules taken back to the
// sections of the whole table, is the full ranking of every compatible
// schedule with those that break a filter taken out; so are its counts and
// its timetables.
TEST(Filters, TheFilteredRankingIsTheFullRankingWithoutTheOffendingSchedules) {
  std::mt19937 rng(2611);
  int emptied = 0, kept = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The shape repeats every 3 rounds and the default preferences every 4, so each shape meets
    // the defaults once in 12 rounds.
    const ClassTable t = RandomClassSet(rng, SmallSetShapes[round % 3]);
    const Preferences p = round % 4 == 0 ? Preferences{} : RandomPreferences(rng);
    const ScheduleFilters f = RandomFilters(rng, t);
    const auto filtered = ApplyFilters(t, f);
    ASSERT_TRUE(filtered) << filtered.Reason();

    // The expected side searches the whole table and never touches the filtered one, so a mistake
    // in ApplyFilters cannot show up on both sides and cancel out.
    const ScheduleList all = AllSchedules(t, p);
    ScheduleList keep(t.ClassCount());
    for (std::size_t i = 0; i < all.size(); ++i)
      if (KeepsFilters(t, Of(all[i]), f)) keep.Append(all[i]);
    const ScheduleList expected = RankSchedules(t, p, keep);
    (keep.empty() ? emptied : kept)++;

    // With NoneLeft set the filtered table is not searched and the ranking counts as empty.
    // Otherwise the limit must lie above the number of kept schedules, because the size check
    // wants all of them back.
    const std::vector<RankedSchedule> top =
        filtered->NoneLeft ? std::vector<RankedSchedule>{} : RankTopSchedules(filtered->Table, p, 100'000).Best;
    ASSERT_EQ(top.size(), expected.size());
    // Rates against the whole table: taking sections out must not change the rating of a schedule
    // that stays.
    const ScheduleRater rater(t, p);
    for (std::size_t i = 0; i < top.size(); ++i) {
      ASSERT_EQ(ToOriginal(*filtered, top[i].Sections), Of(expected[i])) << "place " << i + 1;
      ASSERT_EQ(top[i].Rating, rater.Rate(expected[i])) << "place " << i + 1;
    }
    ASSERT_EQ(CountFiltered(*filtered, p).Schedules, BigCount(keep.size()));
    // The search of "[1]" on the filtered table finds them in the same order.
    if (!filtered->NoneLeft) {
      // Compared with keep and not with expected, since this is the order of the search, before
      // any ranking. ToOriginal rewrites the list in place.
      ScheduleList found = AllSchedules(filtered->Table, p);
      ToOriginal(*filtered, found);
      ASSERT_EQ(found.size(), keep.size());
      for (std::size_t i = 0; i < keep.size(); ++i) ASSERT_EQ(Of(found[i]), Of(keep[i])) << "found " << i + 1;
    }

    // The timetables: the first schedule of each, in the ranked order.
    const Ranking ranking = RankFiltered(*filtered, p, 100'000);
    std::vector<std::vector<std::uint16_t>> firsts;
    std::set<Timetable> seen;
    // insert reports true only for a timetable not seen before, so the best ranked schedule stands
    // for all that share its timetable.
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (seen.insert(TimetableOf(t, expected[i])).second) firsts.push_back(Of(expected[i]));
    ASSERT_EQ(ranking.Schedules, BigCount(keep.size()));
    ASSERT_EQ(ranking.Timetables, BigCount(firsts.size()));
    ASSERT_EQ(ranking.Best.size(), firsts.size());
    for (std::size_t i = 0; i < firsts.size(); ++i) {
      ASSERT_EQ(ranking.Best[i].Sections, firsts[i]) << "timetable " << i + 1;
      for (std::size_t c = 0; c < ranking.Best[i].Alternatives.size(); ++c)
        for (const std::uint16_t s : ranking.Best[i].Alternatives[c]) {
          // Swaps one class at a time for a section listed as equal. A section with the same hours
          // may still be excluded by name, and such a one must not be offered.
          std::vector<std::uint16_t> other = firsts[i];
          other[c] = s;
          EXPECT_TRUE(KeepsFilters(t, other, f)) << "an equal section that breaks a filter";
        }
    }
    // Kept compactly, the entries come out in the same sections.
    const Ranking compact = RankFiltered(*filtered, p, 100'000, {}, RankingWalk::Fastest, nullptr, nullptr, true);
    ASSERT_EQ(compact.EntryCount(), ranking.Best.size());
    for (std::size_t i = 0; i < ranking.Best.size(); ++i) {
      const RankedTimetable e = compact.EntryAt(i);
      ASSERT_EQ(e.Sections, ranking.Best[i].Sections) << "timetable " << i + 1;
      ASSERT_EQ(e.Alternatives, ranking.Best[i].Alternatives) << "timetable " << i + 1;
    }
  }
  // Both outcomes are met often enough to mean something.
  EXPECT_GT(emptied, 20);
  // A finished round adds to exactly one of the two counters, so they sum to 300 and both bounds
  // can hold together.
  EXPECT_GT(kept, 100);
}

// CS 101 meets twice a week; the further meeting counts like the first.
ClassTable Term() {
  ClassTable t;
  // Times are written as hour.minute: 10.50 is 10:50, not half past ten.
  SectionRecord withLab = Section(10.0, 10.50, Mon | Wed, "02");
  withLab.MoreMeetings.push_back({"LAB", 14.0, 16.50, Fri});
  t.Classes = {Class("CS 101", {Section(8.0, 8.50, Mon | Wed | Fri, "01"), withLab, Section(13.0, 13.50, Tue, "03")}),
               Class("MA 2", {Section(9.0, 9.50, Tue | Thu, "1"), Section(11.0, 11.50, Mon | Fri, "2")}),
               Class("ART 5", {Section(8.0, 9.50, Fri, "A")}, {.Optional = true})};
  return t;
}

std::vector<std::vector<std::uint16_t>> KeptSections(const ScheduleFilters& f) {
  const auto filtered = ApplyFilters(Term(), f);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
  // return. The next line therefore has to handle a failed result itself.
  EXPECT_TRUE(filtered) << filtered.Reason();
  return filtered ? filtered->Original : std::vector<std::vector<std::uint16_t>>{};
}

TEST(Filters, EachFilterTakesOutTheSectionsThatBreakIt) {
  using Kept = std::vector<std::vector<std::uint16_t>>;
  EXPECT_EQ(KeptSections({}), (Kept{{0, 1, 2}, {0, 1}, {0}}));
  // Section 01 meets on Friday and 02 has its lab then, so only index 2 of CS 101 stays. ART 5 may
  // end up empty because it is optional.
  EXPECT_EQ(KeptSections({.FreeDays = Fri}), (Kept{{2}, {0}, {}}));
  // The bound is inclusive: MA 2 section 1 starts at exactly 9:00 and stays.
  EXPECT_EQ(KeptSections({.NotBefore = 9.0}), (Kept{{1, 2}, {0, 1}, {}}));
  // Section 02 goes because of its lab, which ends at 16:50, though its first meeting is over by
  // 10:50.
  EXPECT_EQ(KeptSections({.NotAfter = 16.0}), (Kept{{0, 2}, {0, 1}, {0}}));
  EXPECT_EQ(KeptSections({.Excludes = {{"CS 101", "01"}, {"cs 101", "03"}}}), (Kept{{1}, {0, 1}, {0}}));
  EXPECT_EQ(KeptSections({.Locks = {{"MA 2", "2"}}}), (Kept{{0, 1, 2}, {1}, {0}}));

  // A locked optional class is taken in every schedule.
  const auto locked = ApplyFilters(Term(), {.Locks = {{"ART 5", "A"}}});
  ASSERT_TRUE(locked);
  // The lock clears the flag in the filtered table; otherwise schedules without ART 5 would still
  // count.
  EXPECT_FALSE(locked->Table.Classes[2].Optional);
  EXPECT_TRUE(ApplyFilters(Term(), {}).Value().Table.Classes[2].Optional);

  EXPECT_EQ(ApplyFilters(Term(), {.Locks = {{"CS 999", "01"}}}).Reason(), "no class CS 999");
  EXPECT_EQ(ApplyFilters(Term(), {.Excludes = {{"CS 101", "07"}}}).Reason(), "no section 07 of CS 101");
}

TEST(Filters, SaysWhichFiltersLeaveNothing) {
  const ClassTable t = Term();
  const Preferences p;
  struct Case {
    std::string name;
    ScheduleFilters filters;
    std::string message;
  };
  // Worked out for the pair: with Friday free only CS 101 section 03 and MA 2 section 1 remain,
  // which makes 1 schedule. Ending by 12:00 leaves CS 101 section 01 with either MA 2 section,
  // which makes 2, as ART 5 clashes with 01 on Friday at 8:00. Together they leave CS 101 no
  // section. In the case after it, ending by 17:00 is not named, since the latest meeting ends at
  // 16:50.
  const std::vector<Case> cases = {
      {"some are left", {.FreeDays = Thu}, ""},
      {"one filter", {.FreeDays = Tue | Mon}, "no compatible schedule keeps MTU free"},
      {"a pair of which each alone leaves some",
       {.FreeDays = Fri, .NotAfter = 12.0},
       "no compatible schedule keeps F free and ends by 12:00 PM; keeping F free alone leaves 1; ending by 12:00 PM "
       "alone leaves 2"},
      {"the smallest set among more",
       {.NotAfter = 17.0, .Locks = {{"CS 101", "01"}, {"art 5", "a"}}},
       "no compatible schedule takes CS 101 section 01 and takes ART 5 section A; taking CS 101 section 01 alone "
       "leaves 2; taking ART 5 section A alone leaves 4"},
      {"a lock and an exclude of one section",
       {.Locks = {{"MA 2", "1"}}, .Excludes = {{"MA 2", "1"}}},
       "no compatible schedule takes MA 2 section 1 and leaves out MA 2 section 1; taking MA 2 section 1 alone "
       "leaves 5; leaving out MA 2 section 1 alone leaves 5"},
  };
  for (const Case& c : cases) {
    const FilterExplanation why = ExplainFilters(t, p, c.filters);
    EXPECT_EQ(why.Message, c.message) << c.name;
    EXPECT_EQ(why.Leaves == BigCount(0), !c.message.empty()) << c.name;
  }
}

// Past the sets it can try, the whole set of filters is counted: here every
// one of seventy sections left out, where no smaller set leaves nothing.
TEST(Filters, ManyFiltersAreCountedWhole) {
  ClassTable t;
  t.Classes = {Class("C1", Repeated(70, 8 * 60, 50, Mon))};
  ScheduleFilters f;
  for (int s = 1; s <= 70; ++s) f.Excludes.push_back({"C1", std::to_string(s)});
  const FilterExplanation why = ExplainFilters(t, Preferences{}, f);
  EXPECT_EQ(why.Leaves, BigCount(0));
  EXPECT_EQ(why.Message, "no compatible schedule keeps these 70 filters together");
  // Three excludes leave 67 sections, all on Monday, so the free Monday is the whole cause and the
  // excludes go unnamed.
  f.Excludes.resize(3);
  f.FreeDays = Mon;  // one filter alone leaves nothing
  EXPECT_EQ(ExplainFilters(t, Preferences{}, f).Message, "no compatible schedule keeps M free");
}

TEST(Filters, ReadTheFormsTheUserTypes) {
  EXPECT_EQ(ParseSectionName("cs 101/02"), (SectionName{"CS 101", "02"}));
  EXPECT_EQ(ParseSectionName(" ME 230 / L4 "), (SectionName{"ME 230", "L4"}));
  // The last slash splits the text, so a course code may contain one itself.
  EXPECT_EQ(ParseSectionName("A/B/3"), (SectionName{"A/B", "3"}));
  EXPECT_FALSE(ParseSectionName("CS 101"));
  EXPECT_FALSE(ParseSectionName("/02"));
  EXPECT_FALSE(ParseSectionName("CS 101/"));

  const std::vector<std::pair<std::string, ClockTime>> times = {
      {"10:00", 10.0}, {"9:05", 9.05}, {"14:30", 14.30}, {"00:00", 0.0}, {"10:00 AM", 10.0}, {"02:30 PM", 14.30}};
  // The hour may have one digit, but the minutes need two, and an hour of 13 with PM is refused.
  for (const auto& [text, time] : times) EXPECT_EQ(ParseFilterTime(text), time) << text;
  for (const std::string bad : {"", "10", "24:00", "10:60", "1000", "ab:cd", "10:0", "13:00 PM"})
    EXPECT_FALSE(ParseFilterTime(bad)) << bad;

  EXPECT_EQ(ParseFilterDays("f"), DaySet{Fri});
  EXPECT_EQ(ParseFilterDays("MWF"), DaySet{Mon | Wed | Fri});
  EXPECT_FALSE(ParseFilterDays(""));
  EXPECT_FALSE(ParseFilterDays("XY"));

  EXPECT_EQ(DescribeFilters({.FreeDays = Fri,
                             .NotBefore = 10.0,
                             .NotAfter = 17.0,
                             .Locks = {{"CS 101", "02"}},
                             .Excludes = {{"MA 2", "1"}}}),
            (std::vector<std::string>{"F free", "starts at 10:00 AM or later", "ends by 05:00 PM",
                                      "CS 101 section 02 locked", "MA 2 section 1 left out"}));
}

}  // namespace
