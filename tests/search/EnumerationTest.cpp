/*
 * Checks the schedule search on small hand-built class sets, on sets large enough to reach its
 * bounds, and on the big-number counting and dot-printing it relies on. Each search writes to a
 * Console over a ScriptedBackend, so a test can compare the returned outcome, the ScheduleList and
 * the text on the screen with one another. The table of small cases, and the one of sections
 * without set times, run through both the reference and the product search; tests of bounds, Esc
 * and size refusal run the product alone. Schedules are rows of section indexes, one per class,
 * listed with the last class changing fastest.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/ScriptedBackend.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/ReferenceEnumeration.h"
#include "shell/ConsoleSearch.h"
#include "support/ScreenRow.h"

using namespace classsets;

namespace {

// Short form for the expected tables below: the entry of a class that contributes no section,
// either an optional class left out or a class that has no sections at all.
constexpr std::uint16_t N = NoSection;
using Schedules = std::vector<std::vector<std::uint16_t>>;

// Copies each row into a vector of its own, so that a whole list can be compared with an expected
// one in a single EXPECT_EQ, order included.
Schedules AsVectors(const ScheduleList& list) {
  Schedules out;
  for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i].begin(), list[i].end());
  return out;
}

// Row y counted from 0, trailing blanks removed.
std::string Row(const Console& con, int y) { return ScreenRow(con.Screen(), y + 1); }

using Method = std::function<EnumerationOutcome(Console&, const ClassTable&, const Preferences&, ScheduleList&)>;

// Pairs a search with the name that SCOPED_TRACE prints, so a failure in a shared loop tells which
// search broke.
struct NamedMethod {
  const char* Name;
  Method Run;
};

// The lambdas bring both searches to one signature. The product also accepts a bound on the kept
// schedules as a further argument; it is left out here, so these runs use the product's own limit.
const NamedMethod Methods[] = {
    {"reference", [](Console& c, const ClassTable& t, const Preferences& p,
                     ScheduleList& l) { return reference::FindCompatibleSchedules(c, t, p, l); }},
    {"product", [](Console& c, const ClassTable& t, const Preferences& p,
                   ScheduleList& l) { return FindCompatibleSchedules(c, t, p, l); }},
};

// The cases below use 4 where weekends are ignored and 6 where they count. The cast narrows to a
// byte, so the argument must stay within 0 to 255.
Preferences WithLastDay(int lastDay) {
  Preferences p;
  p.LastDay = static_cast<std::uint8_t>(lastDay);
  return p;
}

// The example of three classes: A1, A2; optional B1; C1, C2.
ClassTable ThreeClassExample() {
  // The classes meet at 8, 10 and 12 o'clock, so no choice clashes and every combination is a
  // schedule: 2 for A, 2 for B (its section or none), 2 for C, 8 in all.
  ClassTable t;
  t.Classes.push_back(Class("A", {Section(8.00, 8.50, Mon, "1"), Section(8.00, 8.50, Tue, "2")}));
  t.Classes.push_back(Class("B", {Section(10.00, 10.50, Mon)}, {.Optional = true}));
  t.Classes.push_back(Class("C", {Section(12.00, 12.50, Mon, "1"), Section(12.00, 12.50, Wed, "2")}));
  return t;
}

// Dots is the number of combinations tried, not of schedules found. It is the product over the
// classes of their section count, plus one for an optional class or one without sections. An
// optional class of one section after a class of one gives 1 x 2 = 2, even if only one of them
// fits. Expected must be in search order, as the lists are compared row by row.
struct Case {
  const char* Name;
  ClassTable Table;
  int LastDay;
  std::size_t Dots;
  Schedules Expected;
};

// Times are written as hours.minutes, and both ends of a section belong to it: after 8.00 to 8.50,
// a start at 8.50 clashes and one at 8.51 fits. A section with links is usable only with a listed
// section of the named class, so a link to a class left out, or not in the set, rules it out.
std::vector<Case> Cases() {
  // Shared by many cases as the 8:00 to 8:50 Monday section; changing its time or day changes
  // their expected clashes.
  const SectionRecord first = Section(8.00, 8.50, Mon);
  return {
      {"example of eight",
       ThreeClassExample(),
       4,
       8,
       {{0, 0, 0}, {0, 0, 1}, {0, N, 0}, {0, N, 1}, {1, 0, 0}, {1, 0, 1}, {1, N, 0}, {1, N, 1}}},
      {"one class of three", {{Class("A", {first, first, first})}}, 4, 3, {{0}, {1}, {2}}},
      {"shared boundary minute", {{Class("A", {first}), Class("B", {Section(8.50, 9.40, Mon)})}}, 4, 1, {}},
      {"one minute later", {{Class("A", {first}), Class("B", {Section(8.51, 9.40, Mon)})}}, 4, 1, {{0, 0}}},
      {"clash with the second optional",
       {{Class("A", {first}), Class("B", {Section(8.50, 9.40, Mon)}, {.Optional = true})}},
       4,
       2,
       {{0, N}}},
      {"M against TU", {{Class("A", {first}), Class("B", {Section(8.00, 8.50, Tue)})}}, 4, 1, {{0, 0}}},
      // A clash on a day the rating leaves out is still a clash.
      {"Saturday, weekends ignored",
       {{Class("A", {Section(9.00, 9.50, Sat)}), Class("B", {Section(9.00, 9.50, Sat)})}},
       4,
       1,
       {}},
      {"two Saturday labs overlapping, weekends ignored",
       {{Class("A", {Section(9.00, 11.50, Sat)}), Class("B", {Section(10.00, 12.50, Sat)}),
         Class("C", {Section(9.00, 9.50, Mon)})}},
       4,
       1,
       {}},
      {"Saturday, weekends count",
       {{Class("A", {Section(9.00, 9.50, Sat)}), Class("B", {Section(9.00, 9.50, Sat)})}},
       6,
       1,
       {}},
      {"all optional, last one empty",
       {{Class("A", {first}, {.Optional = true}), Class("B", {first}, {.Optional = true})}},
       4,
       4,
       {{0, N}, {N, 0}, {N, N}}},
      {"optional class without sections",
       {{Class("A", {first, Section(9.00, 9.50, Mon)}), Class("B", {}, {.Optional = true})}},
       4,
       2,
       {{0, N}, {1, N}}},
      {"a second meeting clashes",
       {{Class("FR", {WithMeeting(Section(11.00, 11.50, Mon | Fri, "A3"), 11.00, 12.20, Tue | Thu),
                      Section(13.00, 13.50, Mon | Wed, "B1")}),
         Class("MA",
               {Section(12.00, 12.50, Tue, "1"), Section(12.20, 13.20, Thu, "2"), Section(12.21, 13.00, Thu, "3")})}},
       4,
       6,
       {{0, 2}, {1, 0}, {1, 1}, {1, 2}}},
      {"labs with their lectures",
       {{Class("CS 101", {Section(9.00, 9.50, Mon, "01"), Section(11.00, 11.50, Mon, "02")}),
         Class("CS 101L", {WithLinks(Section(14.00, 15.50, Tue, "1A"), {{"CS 101", "01"}}),
                           WithLinks(Section(14.00, 15.50, Wed, "2A"), {{"CS 101", "02"}}),
                           WithLinks(Section(14.00, 15.50, Thu, "2B"), {{"CS 101", "02"}})})}},
       4,
       6,
       {{0, 0}, {1, 1}, {1, 2}}},
      {"lab linked to an optional lecture",
       {{Class("L", {WithLinks(Section(14.00, 15.50, Tue, "1"), {{"LEC", "B"}}), Section(14.00, 15.50, Wed, "2")}),
         Class("LEC", {Section(9.00, 9.50, Mon, "A"), Section(10.00, 10.50, Mon, "B")}, {.Optional = true})}},
       4,
       6,
       {{0, 1}, {1, 0}, {1, 1}, {1, N}}},
      {"lecture linked to a missing lab",
       {{Class("LEC", {WithLinks(Section(9.00, 9.50, Mon, "A"), {{"LAB", "1"}}), Section(10.00, 10.50, Mon, "B")})}},
       4,
       2,
       {{1}}},
      {"compulsory class without sections",
       {{Class("A", {}), Class("B", {first, Section(8.00, 8.50, Thu)})}},
       4,
       2,
       {{N, 0}, {N, 1}}},
  };
}

// A fresh backend, console and list for each run keep one case's screen text and schedules out of
// the next.
TEST(FindCompatibleSchedules, SmallClassSetsInOdometerOrder) {
  for (const NamedMethod& method : Methods) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(method.Name) + ": " + c.Name);
      ScriptedBackend keys;
      Console con(keys);
      ScheduleList list;
      const EnumerationOutcome outcome = method.Run(con, c.Table, WithLastDay(c.LastDay), list);
      EXPECT_EQ(AsVectors(list), c.Expected);
      EXPECT_EQ(outcome.Found, c.Expected.size());
      EXPECT_EQ(outcome.Tried, BigCount(c.Dots));
      // The heading has 34 characters and no case has more than 8 dots, so the whole run stays
      // within one 80-column row. A case with more than 46 dots would wrap and need another check.
      EXPECT_EQ(Row(con, 0), "Calculating all possible schedules" + std::string(c.Dots, '.'));
      EXPECT_EQ(Row(con, 1), c.Expected.empty() ? "No compatible schedules found! :("
                                                : "Compatible schedules found: " + std::to_string(c.Expected.size()));
      // CursorRow counts from 1 while Row counts from 0: row 3 is the line just below the count
      // line, so the count line must end with a line break.
      EXPECT_EQ(con.CursorRow(), 3);
      EXPECT_EQ(con.CursorColumn(), 1);
    }
  }
}

// Past the bound the list keeps the first schedules and the rest are
// counted: the count line and the dots are those of the whole search.
TEST(FindCompatibleSchedules, StopsAtTheBoundKeepsWhatItFoundAndCountsTheRest) {
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  // The bound of 5 is below the 8 schedules of the example, so the search must go on counting
  // after it has stopped storing.
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, ThreeClassExample(), Preferences{}, list, 5);
  EXPECT_TRUE(outcome.LimitReached);
  // Found is the number kept, while AllFound further down also counts the schedules past the
  // bound; the count line on the screen shows the latter.
  EXPECT_EQ(outcome.Found, 5u);
  EXPECT_EQ(list.size(), 5u);
  // The fifth schedule is the first with A's second section: A's first section accounts for four,
  // from two choices for B times two for C.
  EXPECT_EQ(AsVectors(list)[4], (std::vector<std::uint16_t>{1, 0, 0}));
  EXPECT_EQ(outcome.AllFound, BigCount(8));
  EXPECT_EQ(outcome.Tried, BigCount(8));
  EXPECT_EQ(Row(con, 0), "Calculating all possible schedules........");
  EXPECT_EQ(Row(con, 1), "Compatible schedules found: 8");
}

// 8^7 combinations that all fit: the search keeps MaxKeptSchedules of them
// and counts all.
TEST(FindCompatibleSchedules, MemoryBoundOfTheProduct) {
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, AllCompatible(7, 8), Preferences{}, list);
  ASSERT_TRUE(outcome.LimitReached);
  ASSERT_EQ(list.size(), MaxKeptSchedules);
  EXPECT_EQ(outcome.Tried, BigCount(2'097'152));
  // Schedule i is i written in base 8, class 1 the most significant digit.
  std::size_t last = MaxKeptSchedules - 1;
  // Peels base-8 digits off the index of the last kept schedule, from class 7 back to class 1. If
  // the search had skipped, repeated or reordered a schedule before it, some digit would differ.
  for (int k = 6; k >= 0; --k, last /= 8) EXPECT_EQ(list[MaxKeptSchedules - 1][static_cast<std::size_t>(k)], last % 8);
  // The dots overflow the screen and scroll it, which leaves the count line on the last row but
  // one and the cursor below it.
  EXPECT_EQ(Row(con, 23), "Compatible schedules found: 2097152");
}

// With many classes the screens keep fewer schedules, so that the list stays
// within its bytes; all of them are still counted.
TEST(FindCompatibleSchedules, ManyClassesKeepFewerSchedules) {
  // Seven classes still get the full limit, which the test before this one depends on; the lower
  // limit appears only with more classes.
  EXPECT_EQ(KeptScheduleLimit(7), MaxKeptSchedules);
  ClassTable t;
  // Each class has its own half hour, the last ending at minute 39 x 30 + 20 = 1190, within one
  // day. Nothing clashes, so there are 2^40 = 1099511627776 schedules, far too many to visit one
  // by one.
  for (int k = 0; k < 40; ++k)
    t.Classes.push_back(Class(Code(k + 1), {Section(TimeAtMinute(k * 30), TimeAtMinute(k * 30 + 20), Mon, "1"),
                                            Section(TimeAtMinute(k * 30), TimeAtMinute(k * 30 + 20), Tue, "2")}));
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, t, Preferences{}, list);
  ASSERT_TRUE(outcome.LimitReached);
  EXPECT_EQ(list.size(), KeptScheduleLimit(40));
  EXPECT_LT(list.size(), MaxKeptSchedules);
  // A schedule takes one 16-bit index per class, so 2 x 40 = 80 bytes here.
  EXPECT_LE(list.size() * 2 * 40, MaxKeptScheduleBytes);
  EXPECT_EQ(Row(con, 23), "Compatible schedules found: 1099511627776");
}

TEST(FindCompatibleSchedules, EscStopsTheSearchAndKeepsTheSchedulesFound) {
  ScriptedBackend keys;
  // The ordinary key comes first to show that it is read and ignored, and does not hide the Esc
  // behind it; KeysLeft then confirms that both were taken.
  keys.TypeAhead("a").PressAhead(Key::Esc);
  Console con(keys);
  ScheduleList list;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, AllCompatible(6, 10), Preferences{}, list);
  ASSERT_TRUE(outcome.Stopped);
  EXPECT_FALSE(outcome.LimitReached);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  ASSERT_GT(list.size(), 0u);
  // All 10^6 combinations fit, so a shorter list proves that the search ended early.
  ASSERT_LT(list.size(), 1'000'000u);
  EXPECT_EQ(outcome.Found, list.size());
  EXPECT_GE(outcome.Tried, BigCount(list.size()));
  // The kept schedules must be an unbroken start of the full order: schedule i is i written in six
  // decimal digits, class 1 first. Schedule 1234 is 0, 0, 1, 2, 3, 4.
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::size_t digits = i;
    for (int k = 5; k >= 0; --k, digits /= 10) ASSERT_EQ(list[i][static_cast<std::size_t>(k)], digits % 10) << i;
  }
  // The count line reaches this row only once heading and dots have filled the rows above, so the
  // search must run for a while before it obeys the Esc.
  EXPECT_EQ(Row(con, 23),
            "Compatible schedules found: " + std::to_string(list.size()) + " (search stopped by the user)");
}

// 50 classes of three sections at the same hour: the first two clash, so
// all 3^50 combinations are counted without being visited.
TEST(FindCompatibleSchedules, CountsBeyondSixtyFourBits) {
  ClassTable t;
  for (int k = 0; k < 50; ++k) {
    const SectionRecord s = Section(9.00, 9.50, Mon);
    t.Classes.push_back(Class(Code(k + 1), {s, s, s}));
  }
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, t, Preferences{}, list);
  // 3^50 needs about 80 bits, so this value would be wrong if any step of the product were kept in
  // 64.
  EXPECT_EQ(outcome.Tried.ToString(), "717897987691852588770249");
  EXPECT_EQ(outcome.Found, 0u);
  // 3^50 is 9 modulo 80: after the 34 characters of the heading, rows full
  // of dots and a last row of 43, then the count line.
  EXPECT_EQ(Row(con, 0), std::string(80, '.'));
  // The remainder follows from 3^4 = 81, which is 1 modulo 80: 3^48 leaves 1 and 3^50 leaves 9,
  // and 34 + 9 gives the 43 below. The heading itself has scrolled away.
  EXPECT_EQ(Row(con, 21), std::string(80, '.'));
  EXPECT_EQ(Row(con, 22), std::string(43, '.'));
  EXPECT_EQ(Row(con, 23), "No compatible schedules found! :(");
}

TEST(BigCount, ArithmeticAndDecimalText) {
  BigCount c(std::numeric_limits<std::uint64_t>::max());
  // Adding 1 to the largest 64-bit value must carry into a new limb instead of wrapping to 0.
  c += 1;
  EXPECT_EQ(c.ToString(), "18446744073709551616");
  EXPECT_FALSE(c.FitsIn64());
  // 10000 is a multiple of 80, so the last four digits decide: 1616 = 20 x 80 + 16.
  EXPECT_EQ(c.Mod(80), 16u);
  c.MultiplyBy(1000000000u);
  EXPECT_EQ(c.ToString(), "18446744073709551616000000000");
  EXPECT_EQ(BigCount().ToString(), "0");
  // Zeros inside the number must survive in the decimal text, not just those at its end.
  EXPECT_EQ(BigCount(1000000007).ToString(), "1000000007");
  EXPECT_LT(BigCount(5), c);
  BigCount sum(0xFFFFFFFFu);
  sum += BigCount(1);
  // A value reached by carrying must equal the same value built directly.
  EXPECT_EQ(sum, BigCount(0x100000000u));
  // Taking away borrows across limbs and leaves no leading zero limb.
  BigCount big = c;
  big -= BigCount(1);
  EXPECT_EQ(big.ToString(), "18446744073709551615999999999");
  big = c;
  big -= c;
  EXPECT_TRUE(big.IsZero());
  BigCount low(0x100000000u);
  low -= BigCount(1);
  EXPECT_EQ(low, BigCount(0xFFFFFFFFu));
  EXPECT_TRUE(low.FitsIn64());
}

// Writing the reduced run must leave the window, the cursor and its pending
// wrap exactly as writing the dots one at a time.
TEST(EquivalentRunLength, LeavesTheScreenAsSingleWritesWould) {
  struct Window {
    int Left, Top, Right, Bottom;
  };
  // The full screen, and a window 10 columns wide and 3 rows high, away from the corner, whose
  // size must be used instead of the screen's.
  for (const Window w : {Window{1, 1, 80, 25}, Window{5, 3, 14, 5}}) {
    // The prefixes start the run at the left edge, in the middle of a row, and at the left edge
    // one row down.
    for (const char* prefix : {"", "Calculating all possible schedules", "x\r\n"}) {
      // The lengths sit on and beside the edges where an error by one would show: 80 is one full
      // row, 2080 is 26 rows of 80, one more than the window's height, and 4160 is twice that. For
      // the small window 30 fills it exactly.
      for (std::uint64_t n :
           {0u, 1u, 9u, 30u, 31u, 79u, 80u, 2079u, 2080u, 2081u, 4159u, 4160u, 4161u, 4242u, 12345u}) {
        SCOPED_TRACE(std::to_string(w.Right - w.Left + 1) + " wide, prefix '" + prefix + "', n " + std::to_string(n));
        ScriptedBackend k1, k2;
        Console one(k1), bulk(k2);
        for (Console* c : {&one, &bulk}) {
          c->SetWindow(w.Left, w.Top, w.Right, w.Bottom);
          c->Write(prefix);
        }
        for (std::uint64_t i = 0; i < n; ++i) one.Write(".");
        const TextScreen& s = bulk.Screen();
        // The length is worked out from the window, not from where the cursor stands, so the same
        // reduced run has to serve after each prefix.
        bulk.WriteRepeated('.', EquivalentRunLength(BigCount(n), s.WindowWidth(), s.WindowHeight()));
        EXPECT_EQ(bulk.Screen().Text(), one.Screen().Text());
        EXPECT_EQ(bulk.Screen().CursorX(), one.Screen().CursorX());
        EXPECT_EQ(bulk.Screen().CursorY(), one.Screen().CursorY());
        // A pending wrap decides where the next character lands, yet neither the text nor the
        // cursor position need show it.
        EXPECT_EQ(bulk.Screen().WrapPending(), one.Screen().WrapPending());
      }
    }
  }
  BigCount huge(std::numeric_limits<std::uint64_t>::max());
  huge += 6;  // 2^64 + 5, which is 21 modulo 80
  // The column where a run ends depends on its length modulo the width, so the 21 must be kept.
  // The 26 rows, one more than the window has, make sure that everything before the run has
  // scrolled out.
  EXPECT_EQ(EquivalentRunLength(huge, 80, 25), 80u * 26u + 21u);
}

}  // namespace

namespace {

// More sections than the search takes: one line says so, no dots, no
// schedules, and nothing is allocated for them.
TEST(FindCompatibleSchedules, RefusesAClassSetTooLargeToSearch) {
  // 16 x 62501 = 1000016 sections, just over the limit; with 62500 in each class the set would
  // have exactly the million that is still allowed.
  ClassTable t;
  for (int k = 0; k < 16; ++k)
    t.Classes.push_back(Class(Code(k + 1), std::vector<SectionRecord>(62'501, Section(9.00, 9.50, Mon))));
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, t, Preferences{}, list);
  // The refusal has its own flag, so a caller can tell it from a search that ran and found no
  // schedule; the counts are zero in both members checked next.
  EXPECT_TRUE(outcome.TooLarge);
  EXPECT_EQ(outcome.Found, 0u);
  EXPECT_TRUE(outcome.Tried.IsZero());
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Row(con, 0), "Calculating all possible schedules");
  EXPECT_EQ(Row(con, 1), "This class set is too large to search: 1000016 sections (at most 1000000).");
}

}  // namespace

// A section without set times (an online section: times 0, no day) clashes
// with nothing, not even another such section, in both searches.
TEST(FindCompatibleSchedules, ASectionWithoutSetTimesClashesWithNothing) {
  // Section 1 of A overlaps B on Monday from 9:30 to 10:00, so A is left with its section without
  // times. That section and C's have equal times, 0 to 0, and must still go together, since they
  // share no day.
  ClassTable t;
  t.Classes.push_back(Class("A", {Section(9.00, 10.00, Mon | Wed, "1"), Section(0, 0, 0, "90")}));
  t.Classes.push_back(Class("B", {Section(9.30, 10.30, Mon, "1")}));
  t.Classes.push_back(Class("C", {Section(0, 0, 0, "W")}));
  for (const NamedMethod& method : Methods) {
    SCOPED_TRACE(method.Name);
    ScriptedBackend keys;
    Console con(keys);
    ScheduleList list;
    method.Run(con, t, WithLastDay(6), list);
    // One of the two combinations remains: A's second section with the single sections of B and C.
    EXPECT_EQ(AsVectors(list), (Schedules{{1, 0, 0}}));
  }
}
