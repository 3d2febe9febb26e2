#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/ClockTime.h"
#include "screens/output/RankedBrowser.h"
#include "screens/output/RatingReasonsScreen.h"
#include "search/ClassSets.h"
#include "search/Filters.h"
#include "search/Rating.h"
#include "shell/BestSchedule.h"
#include "shell/ProcessingCenter.h"
#include "support/FakePrinter.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

constexpr DaySet M = 1;

// Runs the processing center until the key script runs out.
void RunCenter(Session& s) {
  try {
    ProcessingCenter(s.con, s.st);
  } catch (const ScriptExhausted&) {
  }
}

bool ScreenHas(const Session& s, const std::string& text) { return s.Text().find(text) != std::string::npos; }

// The counts after a ranking: on one line while they fit, the timetables
// on the next when they do not (26 classes of 9 equal sections: 9^26
// schedules, one timetable).
TEST(BestSchedule, TheCountsAfterARankingFitTheScreen) {
  struct Case {
    int classes;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {2, {"Compatible schedules found: 81 (1 distinct timetable)"}},
      {26, {"Compatible schedules found: 6,461,081,889,226,673,298,932,241", "(1 distinct timetable)"}},
  };
  for (const Case& c : cases) {
    Session s;
    for (int k = 0; k < c.classes; ++k) {
      const int start = 8 * 60 + 30 * k;
      s.st.Classes.Classes.push_back(
          Class("C" + std::to_string(k), std::vector(9, Section(TimeAtMinute(start), TimeAtMinute(start + 15), M))));
    }
    s.keys.Type("2");  // the script ends at the key after the counts
    RunCenter(s);
    for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(s.Row(2 + static_cast<int>(r)), c.rows[r]) << s.Text();
    EXPECT_EQ(s.Row(2 + static_cast<int>(c.rows.size())), "");
  }
}

// A file or a print starts with the counts, on two lines when one would be
// wider than the page.
TEST(BestSchedule, TheRankingsFirstLinesFitAPage) {
  Ranking small;
  small.Timetables = 2;
  small.Schedules = 3;
  EXPECT_EQ(RankingHeadLines(small),
            (std::vector<std::string>{"RANKING: 2 distinct timetables of 3 compatible schedules"}));
  Ranking large;
  large.Timetables = 10'092'458'437'379;
  large.Schedules = 23'828'079'942'043;
  EXPECT_EQ(RankingHeadLines(large), (std::vector<std::string>{"RANKING: 10,092,458,437,379 distinct timetables",
                                                               "         of 23,828,079,942,043 compatible schedules"}));
}

TEST(BestSchedule, RanksExplainsAndBrowsesBestFirst) {
  Session s;
  s.st.Classes.Classes = {
      Class("MATH 101", {Section(8.0, 8.5, M, "1"), Section(10.0, 10.5, M, "2")}, {.Name = "MATH 101", .Credits = 3})};
  s.st.Prefs.StartAtWeight = 1.0;  // 10:00 AM is wanted, so section 2 leads
  s.st.Prefs.PreferredStart = 10.0;
  s.keys.Type("2x");  // request, then the key after the count
  RunCenter(s);
  EXPECT_EQ(s.Row(1), "*** BEST POSSIBLE SCHEDULE ***");
  EXPECT_EQ(s.Row(3), "Compatible schedules ranked: 2");
  EXPECT_TRUE(ScreenHas(s, "Start at 10:00 AM"));
  EXPECT_TRUE(ScreenHas(s, "Rated 5, no effect:"));

  ScheduleList best(1);
  Ranking ranking;
  s.keys.Type("xx");  // past the count and the explanation: the first schedule of the ranking
  try {
    BestScheduleOperation(s.con, s.st, best, ranking);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(s.Row(1).substr(0, 25), "BEST # 1 OF  2 : rating +");
  EXPECT_TRUE(ScreenHas(s, "10:00 AM - 10:50 AM")) << s.Text();
}

// The screen ranks a few at first; paging past them ranks again for more,
// and every entry is still the one of the full ranking at its place.
TEST(BestSchedule, PagingPastTheFirstEntriesRanksMore) {
  std::mt19937 rng(3);
  const ClassTable table = classsets::RandomWeek(rng, 3, 5, 8, 12, 50, 2);
  const Ranking full = RankTimetables(table, Preferences{}, 1000);
  ASSERT_GT(full.Best.size(), 2 * RankedOnScreen + 1);
  for (const std::size_t place : {RankedOnScreen, RankedOnScreen + 1, 2 * RankedOnScreen + 1}) {
    Session s;
    s.st.Classes = table;
    s.keys.Type(
        "2"
        "x"
        "x");  // request, past the count, past the reasons: entry 1
    s.keys.Type(std::string(place - 1, 'x'));
    RunCenter(s);
    const RankedTimetable& e = full.Best[place - 1];
    EXPECT_EQ(s.Row(1), RankedHeading(place, full.Timetables, e.Rating, TiedWith(full, place - 1))) << s.Text();
    for (std::size_t c = 0; c < e.Sections.size(); ++c) {
      if (e.Sections[c] == NoSection) continue;
      const SectionRecord& sec = table.Classes[c].Sections[e.Sections[c]];
      EXPECT_TRUE(ScreenHas(s, FormatTime(sec.StartTime) + " - " + FormatTime(sec.EndTime))) << s.Text();
    }
  }
}

TEST(BestSchedule, RankingIsKeptUntilThePreferencesMayChange) {
  Session s;
  s.st.Classes.Classes = {
      Class("MATH 101", {Section(8.0, 8.5, M, "1"), Section(10.0, 10.5, M, "2")}, {.Name = "MATH 101", .Credits = 3})};
  ScheduleList best(1);
  Ranking ranking;
  s.keys.Type("xx").Press(Key::Esc);
  BestScheduleOperation(s.con, s.st, best, ranking);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0][0], 0);  // defaults: ending as soon as possible favours the 8:00 section

  // A second request browses the same ranking at once: the reasons, then
  // the first schedule.
  s.keys.Type("x").Press(Key::Esc);
  BestScheduleOperation(s.con, s.st, best, ranking);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);

  // The preference menu empties the ranking; the next request ranks anew
  // with the preferences of that moment.
  best.Reset(1);
  s.st.Prefs.PreferredStart = 10.0;
  s.st.Prefs.StartAtWeight = 1.0;
  s.st.Prefs.EndAsSoonAsPossible = 0;
  s.keys.Type("xx").Press(Key::Esc);
  BestScheduleOperation(s.con, s.st, best, ranking);
  EXPECT_EQ(best[0][0], 1);
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(BestSchedule, NamesTheClassesThatNeverFitTogether) {
  Session s;
  s.st.Classes.Classes = {
      Class("MATH 101", {Section(8.0, 9.0, M, "1")}, {.Name = "MATH 101", .Credits = 3}),
      Class("ART 5", {Section(14.0, 15.0, M, "1")}, {.Name = "ART 5", .Credits = 3}),
      Class("PHYS 2", {Section(8.30, 9.30, M, "1"), Section(8.45, 9.45, M, "2")}, {.Name = "PHYS 2", .Credits = 3})};
  s.keys.Type("1");
  RunCenter(s);
  EXPECT_TRUE(ScreenHas(s, "No compatible schedules found! :("));
  EXPECT_TRUE(ScreenHas(s, "These compulsory classes always clash with each other:"));
  EXPECT_TRUE(ScreenHas(s, "  MATH 101 (#1) and PHYS 2 (#3)")) << s.Text();

  Session t;
  t.st.Classes.Classes = s.st.Classes.Classes;
  t.keys.Type("2");
  RunCenter(t);
  EXPECT_TRUE(ScreenHas(t, "  MATH 101 (#1) and PHYS 2 (#3)")) << t.Text();
}

TEST(BestSchedule, NamesAClashOfThreeThatNoPairExplains) {
  Session s;
  auto twoHours = [](const char* code) {
    return Class(code, {Section(8.0, 8.5, M, "1"), Section(9.0, 9.5, M, "2")}, {.Name = code, .Credits = 3});
  };
  s.st.Classes.Classes = {twoHours("A"), twoHours("B"), twoHours("C")};
  s.keys.Type("2");
  RunCenter(s);
  EXPECT_TRUE(ScreenHas(s, "These compulsory classes cannot all be taken together:"));
  EXPECT_TRUE(ScreenHas(s, "  A (#1), B (#2), C (#3)")) << s.Text();
}

// A lab that goes only with a lecture it clashes with: the link is named,
// and no pair is said to clash.
TEST(BestSchedule, NamesTheLinkThatLeavesNoSchedule) {
  Session s;
  s.st.Classes.Classes = {
      Class("CS 101", {Section(9.0, 9.50, M, "01"), Section(11.0, 11.50, M, "02")}, {.Name = "CS 101", .Credits = 3}),
      Class("CS 101L", {classsets::WithLinks(Section(9.30, 10.20, M, "1A"), {{"CS 101", "01"}})},
            {.Name = "CS 101L", .Credits = 1})};
  s.keys.Type("1");
  RunCenter(s);
  EXPECT_TRUE(ScreenHas(s, "No compatible schedules found! :("));
  EXPECT_TRUE(ScreenHas(s, "These sections go only with sections that cannot be taken with them:")) << s.Text();
  EXPECT_TRUE(ScreenHas(s, "  CS 101L section 1A goes only with CS 101 section 01")) << s.Text();
  EXPECT_FALSE(ScreenHas(s, "always clash")) << s.Text();
}

}  // namespace

namespace {

// Eight classes of ten sections that never clash, each section on other
// days: 10^8 compatible schedules, every one its own timetable.
void AddEightNeverClashingClasses(Session& s) {
  for (int k = 0; k < 8; ++k) {
    std::vector<SectionRecord> sections;
    for (int j = 0; j < 10; ++j) sections.push_back(Section(8.0 + k, 8.50 + k, static_cast<DaySet>(j + 1), "1"));
    s.st.Classes.Classes.push_back(Class("C", sections, {.Name = "C", .Credits = 3}));
  }
}

TEST(BestSchedule, SaysWhenOnlyPartOfTheSchedulesWasRated) {
  Session s;
  // Esc typed ahead stops the search early.
  AddEightNeverClashingClasses(s);
  ScheduleList best(8);
  Ranking ranking;
  s.keys.PressAhead(Key::Esc).Type("x");
  try {
    BestScheduleOperation(s.con, s.st, best, ranking);
  } catch (const ScriptExhausted&) {
  }
  ASSERT_TRUE(ranking.Stopped);
  EXPECT_FALSE(ranking.Best.empty());
  EXPECT_TRUE(ScreenHas(s, "(only those found before the search stopped)")) << s.Text();
}

// The headings and the count line of a stopped ranking count the schedules
// it rated, as its reasons screen does, not the counts (0) of a search that
// never finished.
TEST(BestSchedule, AStoppedRankingCountsWhatItRated) {
  Session s;
  AddEightNeverClashingClasses(s);
  ScheduleList best(8);
  Ranking ranking;
  s.keys.PressAhead(Key::Esc).Type("x").Type("\x1b");  // the stop note, then Esc ends the reasons
  try {
    BestScheduleOperation(s.con, s.st, best, ranking);
  } catch (const ScriptExhausted&) {
  }
  ASSERT_TRUE(ranking.Stopped);
  ASSERT_GT(ranking.Rated, 0u);
  const std::string rated = GroupedCount(BigCount(ranking.Rated));
  EXPECT_EQ(s.Row(1).substr(0, 15 + rated.size()), "BEST # 1 OF " + rated + " : ") << s.Text();
  EXPECT_EQ(RankingCountLine(ranking), rated + " schedules rated before the search was stopped");
}

}  // namespace

namespace {

// Three sections, two of them at the same time: two timetables.
ClassTable FoldingSet() {
  ClassTable t;
  t.Classes = {Class("MATH 101", {Section(8.0, 8.5, M, "01"), Section(8.0, 8.5, M, "02"), Section(10.0, 10.5, M, "03")},
                     {.Name = "MATH 101", .Credits = 3}),
               Class("ART 5", {Section(9.0, 9.5, M, "1")}, {.Name = "ART 5", .Credits = 3})};
  return t;
}

TEST(BestSchedule, RankedScreensShowPlaceRatingAndTheEqualSections) {
  Session s;
  s.st.Classes = FoldingSet();
  s.keys.Type(
      "2"
      "x"
      "x");  // request, past the count, past the reasons: entry 1
  RunCenter(s);
  EXPECT_EQ(s.Row(1).substr(0, 25), "BEST # 1 OF  2 : rating +");
  EXPECT_TRUE(ScreenHas(s, "  also: MATH 101 section 02")) << s.Text();
  EXPECT_TRUE(ScreenHas(s, RankedStatusLine(RankedPageEnd::LastPage)));

  // W shows the reasons of the entry on screen, then the entry again; the
  // next key moves on to entry 2, which stands for one schedule.
  Session t;
  t.st.Classes = FoldingSet();
  t.keys.Type(
      "2"
      "x"
      "x"
      "w");
  RunCenter(t);
  EXPECT_EQ(t.Row(1).substr(0, 21), "*** WHY BEST # 1 OF  ");
  EXPECT_TRUE(ScreenHas(t, "End as soon as possible      fixed  ends every day at 09:50 AM")) << t.Text();
  Session u;
  u.st.Classes = FoldingSet();
  u.keys.Type(
      "2"
      "x"
      "x"
      "w"
      "x"
      "x");
  RunCenter(u);
  EXPECT_EQ(u.Row(1).substr(0, 25), "BEST # 2 OF  2 : rating +");
  EXPECT_FALSE(ScreenHas(u, "also:"));
}

TEST(BestSchedule, ReasonsSpeakInTheStudentsRatings) {
  Session s;
  s.st.Classes = FoldingSet();
  s.st.Prefs.WantedBreaks = {{"8", "1", 12.0, 13.0, 0x15}, {"6", "2", 9.0, 10.40, 0x01}};
  const std::vector<std::uint16_t> first{0, 0};
  const auto lines = RatingReasonLines(s.st.Classes, s.st.Prefs, first);
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // Ratings as the summary shows them, achieved values in words, shares.
  EXPECT_TRUE(has("Exactly 18 credits              10  6 credits")) << lines[1];
  EXPECT_TRUE(has("Very compact schedule           10  0:10 idle between classes a week      +0.91"));
  EXPECT_TRUE(has("Most hours on MTU            fixed  100% of class time on them"));
  EXPECT_TRUE(has("Break MWF 12:00 PM-01:00 PM      8  free                                  +0.00"));
  EXPECT_TRUE(has("Break M 09:00 AM-10:40 AM        6  50% of it taken by classes            -0.30"));
  EXPECT_TRUE(has("Rated 5, no effect: Fewer than 18 credits, Start at 08:00 AM,"));
  EXPECT_FALSE(has("0.60"));
  // The shares add up to the rating.
  const ScheduleRater rater(s.st.Classes, s.st.Prefs);
  const std::string total =
      *std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Rating "); });
  EXPECT_NE(total.find(SignedRating(rater.Rate(first))), std::string::npos);
}

// A preference whose name is wider than its column (a break on every
// weekday) gets a line of its own, so no line is wider than the screen
// (one of 80 would wrap and scroll the title away) and the columns stay.
TEST(BestSchedule, ReasonLinesFitTheScreenWhateverTheBreak) {
  Session s;
  s.st.Classes = FoldingSet();
  s.st.Prefs.WantedBreaks = {{"7", "1", 17.0, 18.0, 0x1F}};
  const auto lines = RatingReasonLines(s.st.Classes, s.st.Prefs, std::vector<std::uint16_t>{0, 0});
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
  const auto at = std::find(lines.begin(), lines.end(), "Break MTUWTHF 05:00 PM-06:00 PM");
  ASSERT_NE(at, lines.end());
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ(at[1], "                                 7  free                                  +0.00");
}

// A name that fills its column still shares its line with a rating of two
// digits; beside "fixed" it would touch, so it stands alone.
TEST(BestSchedule, ANameThatFillsItsColumnKeepsItsRowBesideANumber) {
  Session s;
  s.st.Classes = FoldingSet();
  const auto lines = RatingReasonLines(s.st.Classes, s.st.Prefs, std::vector<std::uint16_t>{0, 0});
  const auto even = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.starts_with("Same number of hours everyday"); });
  ASSERT_NE(even, lines.end());
  EXPECT_EQ(even->substr(29, 7), "   10  ") << *even;
}

// To a file: how many of the best first (default 10), then the file name;
// the file has the count line and the ranked headings.
TEST(BestSchedule, TheChosenNumberOfTheBestGoesToTheFile) {
  for (const auto& [typed, entries] : std::vector<std::pair<std::string, std::size_t>>{{"1", 1}, {"a", 2}, {"", 2}}) {
    Session s;
    s.st.Classes = FoldingSet();
    s.st.Display.Output = Destination::File;
    s.keys.Type(
        "2"
        "x"
        "x");  // request, count, reasons
    for (int i = 0; i < 2; ++i) s.keys.Press(Key::Backspace);
    s.keys.Type(typed +
                "\r"
                "\r");  // how many, SCHEDULE.TXT
    try {
      ProcessingCenter(s.con, s.st);
    } catch (const ScriptExhausted&) {
    }
    SCOPED_TRACE("typed '" + typed + "'");
    // What went where, before the key pause.
    EXPECT_TRUE(ScreenHas(s, (entries == 1 ? "1 schedule" : "2 schedules") + std::string(" written to SCHEDULE.TXT.")))
        << s.Text();
    EXPECT_TRUE(ScreenHas(s, "PRESS A KEY TO CONTINUE"));
    const std::string text = ReadAll(s.dir.Path() / "SCHEDULE.TXT");
    EXPECT_EQ(text.rfind("RANKING: 2 distinct timetables of 3 compatible schedules\n", 0), 0u) << text;
    std::size_t headings = 0;
    for (auto at = text.find("BEST # "); at != std::string::npos; at = text.find("BEST # ", at + 1)) ++headings;
    EXPECT_EQ(headings, entries);
    EXPECT_NE(text.find("  also: MATH 101 section 02"), std::string::npos);
    EXPECT_EQ(s.keys.KeysLeft(), 0u);
  }
}

TEST(BestSchedule, SaysHowManyWentToThePrinter) {
  Session s;
  FakePrinter printer;
  s.con.SetPrinter(&printer);
  s.st.Classes = FoldingSet();
  s.st.Display.Output = Destination::Printer;
  s.keys.Type(
      "2"
      "x"
      "x");
  for (int i = 0; i < 2; ++i) s.keys.Press(Key::Backspace);
  s.keys.Type("1\r");
  RunCenter(s);
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_TRUE(ScreenHas(s, "1 schedule sent to the printer.")) << s.Text();
  EXPECT_EQ(WrittenLine(10, "SCHEDULE.TXT"), "10 schedules written to SCHEDULE.TXT.");
  EXPECT_EQ(WrittenLine(1'000'000, ""), "1,000,000 schedules sent to the printer.");
}

}  // namespace

// Esc typed while the ranking goes to a file or the printer stops it as it
// stops the schedules of "[1]": the earlier file stays, no temporary file is
// left, nothing is printed, and a line says so.
TEST(BestSchedule, EscStopsTheRankingsFileOrPrintJob) {
  for (const Destination output : {Destination::File, Destination::Printer}) {
    SCOPED_TRACE(output == Destination::File ? "file" : "printer");
    Session s;
    FakePrinter printer;
    s.con.SetPrinter(&printer);
    WriteFile(s.dir.Path() / "SCHEDULE.TXT", "old");
    s.st.Classes = FoldingSet();
    s.st.Display.Output = output;
    s.keys.Type(
        "2"
        "x"
        "x"
        "\r");  // request, count, reasons, how many: the default
    if (output == Destination::File)
      s.keys.Type(
          "\r"
          "y");                // SCHEDULE.TXT, overwrite it
    s.keys.TypeAhead("\x1b");  // Esc while writing; the script ends at the key pause
    RunCenter(s);
    EXPECT_TRUE(ScreenHas(s, output == Destination::File
                                 ? "Writing stopped: the file was not written; an earlier one is as it was."
                                 : "Printing stopped: nothing was sent to the printer."))
        << s.Text();
    EXPECT_EQ(ReadAll(s.dir.Path() / "SCHEDULE.TXT"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dir.Path()), std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_EQ(s.keys.KeysLeft(), 0u);
  }
}

namespace {

TEST(BestSchedule, HeadingsGroupDigitsAndNameTies) {
  EXPECT_EQ(RankedHeading(3, BigCount(41070), 1.8449, 0), "BEST # 3 OF 41,070 : rating +1.84");
  EXPECT_EQ(RankedHeading(12, BigCount(12), -0.2, 11), "BEST #12 OF 12 : rating -0.20, tie with #11");
  EXPECT_EQ(RankedHeading(1, BigCount(1), 0.001, 0), "BEST # 1 OF  1 : rating +0.00");
  EXPECT_EQ(GroupedCount(BigCount(1'000'000'000)), "1,000,000,000");
  Ranking r;
  for (double rating : {2.0, 1.5, 1.5, 1.5, 1.0}) r.Best.push_back({{}, rating, {}, BigCount(1)});
  const std::size_t want[] = {0, 0, 2, 2, 0};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(TiedWith(r, i), want[i]) << i;

  // A long run of ties: each entry names the run's first (a walk back over
  // the run made writing these 256,000 headings take half a minute).
  Ranking tied;
  tied.Best.assign(256'000, {{}, 0.5, {}, BigCount(1)});
  tied.Best.front().Rating = 1.0;
  std::size_t wrong = 0;
  for (std::size_t i = 2; i < tied.Best.size(); ++i) wrong += TiedWith(tied, i) != 2;
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(TiedWith(tied, 1), 0u);
}

}  // namespace

namespace {

TEST(BestSchedule, EscAtTheCountOfTheBestWritesNothing) {
  Session s;
  s.st.Classes = FoldingSet();
  s.st.Display.Output = Destination::File;
  s.keys.Type(
      "2"
      "x"
      "x"
      "\x1b"
      "0");  // request, count, reasons, Esc at how many, leave
  try {
    ProcessingCenter(s.con, s.st);
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << s.Text();
  }
  EXPECT_FALSE(std::filesystem::exists(s.dir.Path() / "SCHEDULE.TXT"));
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

// Six schedules, each its own timetable; two keep Friday free.
ClassTable FridaySet() {
  ClassTable t;
  t.Classes = {Class("A", {Section(8.0, 8.50, Mon, "1"), Section(9.0, 9.50, Fri, "2"), Section(11.0, 11.50, Wed, "3")}),
               Class("B", {Section(13.0, 13.50, Fri, "1"), Section(13.0, 13.50, Tue, "2")})};
  return t;
}

// Types the five fields of the filters screen, each ended with Enter.
void TypeFilters(Session& s, const std::vector<std::string>& fields) {
  for (const std::string& f : fields) s.keys.Type(f + "\r");
}

// F at the pause after the counts: the filters screen, then the ranking of
// the schedules that keep them, each heading over the active filters.
TEST(BestSchedule, FiltersFromTheCountsRankOnlyTheSchedulesThatKeepThem) {
  Session s;
  s.st.Classes = FridaySet();
  ScheduleList best(2);
  Ranking ranking;
  s.keys.Type("f");
  TypeFilters(s, {"F", "", "", "", ""});
  s.keys.Type("x");  // past the reasons: entry 1
  EXPECT_THROW(BestScheduleOperation(s.con, s.st, best, ranking), ScriptExhausted);
  const Ranking want = RankFiltered(*ApplyFilters(s.st.Classes, {.FreeDays = Fri}), s.st.Prefs, 10);
  ASSERT_EQ(want.Timetables, BigCount(2));
  EXPECT_EQ(s.Row(1), RankedHeading(1, want.Timetables, want.Best[0].Rating, 0)) << s.Text();
  EXPECT_EQ(s.Row(2), "FILTERS: F free");

  // Paging on past the second and last entry ends the request, which drops
  // the filtered ranking, so that the next one ranks every schedule.
  Session t;
  t.st.Classes = FridaySet();
  t.keys.Type("f");
  TypeFilters(t, {"F", "", "", "", ""});
  t.keys.Type(
      "x"
      "x"
      "x");
  BestScheduleOperation(t.con, t.st, best, ranking);
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
  EXPECT_TRUE(ranking.Best.empty());
  EXPECT_TRUE(best.empty());
}

// Filters that leave nothing: the smallest set of them that does so is
// named, and the ranking and the filters stay as they were.
TEST(BestSchedule, FiltersThatLeaveNothingSayWhichAndChangeNothing) {
  Session s;
  s.st.Classes = FridaySet();
  ScheduleList best(2);
  Ranking ranking;
  s.keys.Type("f");
  TypeFilters(s, {"F", "10:00", "", "A/2", ""});
  EXPECT_THROW(BestScheduleOperation(s.con, s.st, best, ranking), ScriptExhausted);
  EXPECT_TRUE(ScreenHas(s,
                        "No compatible schedule keeps F free and takes A section 2; keeping F free alone\n"
                        "leaves 2; taking A section 2 alone leaves 2.\n"))
      << s.Text();
  EXPECT_TRUE(ScreenHas(s, "The filters are left as they were."));

  Session t;
  t.st.Classes = FridaySet();
  t.keys.Type(
      "2"
      "f");
  TypeFilters(t, {"F", "10:00", "", "A/2", ""});
  t.keys.Type(
      "x"
      "x");  // the pause after the message, the reasons
  RunCenter(t);
  EXPECT_EQ(t.Row(1).substr(0, 16), "BEST # 1 OF  6 :") << t.Text();
  EXPECT_NE(t.Row(2).substr(0, 8), "FILTERS:");
}

// A refused field says why and asks again with what was typed.
TEST(BestSchedule, TheFiltersScreenRefusesWhatItCannotRead) {
  struct Case {
    std::vector<std::string> fields;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"XY"}, "\"XY\" is not a set of days (such as F or MWF)."},
      {{"", "25:00"}, "\"25:00\" is not a time of the form HH:MM (10:00 or 14:30)."},
      {{"", "", "", "C/1"}, "no class C."},
      {{"", "", "", "", "A/9"}, "no section 9 of A."},
      {{"", "", "", "", "A"}, "\"A\" is not of the form CODE/SECTION."},
  };
  for (const Case& c : cases) {
    Session s;
    s.st.Classes = FridaySet();
    s.keys.Type(
        "2"
        "f");
    TypeFilters(s, c.fields);
    RunCenter(s);
    EXPECT_TRUE(ScreenHas(s, c.message)) << s.Text();
  }
}

// F on the ranking screen sets filters there; the browse starts again at
// the first entry of the filtered ranking. A file gets the filters under
// its counts.
TEST(BestSchedule, FiltersFromTheRankingScreenAndInTheFile) {
  Session s;
  s.st.Classes = FridaySet();
  s.keys.Type(
      "2"
      "x"
      "x"
      "x"
      "f");  // request, counts, reasons, entry 1, on to entry 2, F
  TypeFilters(s, {"", "", "", "", "B/1, A/1"});
  RunCenter(s);
  const Ranking want =
      RankFiltered(*ApplyFilters(s.st.Classes, {.Excludes = {{"B", "1"}, {"A", "1"}}}), s.st.Prefs, 10);
  ASSERT_EQ(want.Timetables, BigCount(2));
  EXPECT_EQ(s.Row(1), RankedHeading(1, want.Timetables, want.Best[0].Rating, 0)) << s.Text();
  EXPECT_EQ(s.Row(2), "FILTERS: B section 1 left out, A section 1 left out");

  Session f;
  f.st.Classes = FridaySet();
  f.st.Display.Output = Destination::File;
  f.keys.Type(
      "2"
      "f");
  TypeFilters(f, {"F", "", "", "", ""});
  f.keys.Type("x");  // the reasons
  f.keys.Type(
      "\r"
      "\r"
      "x"
      "0");  // how many, SCHEDULE.TXT, the pause after it, leave
  RunCenter(f);
  const std::string text = ReadAll(f.dir.Path() / "SCHEDULE.TXT");
  EXPECT_TRUE(
      text.starts_with("RANKING: 2 distinct timetables of 2 compatible schedules\nFILTERS: F free\n\nBEST # 1 OF  2 :"))
      << text;
}

}  // namespace
