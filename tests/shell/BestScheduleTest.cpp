#include <gtest/gtest.h>

#include "shell/BestSchedule.h"
#include "shell/ProcessingCenter.h"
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

TEST(BestSchedule, RanksExplainsAndBrowsesBestFirst) {
  Session s;
  s.st.Classes.Classes = {
      Class("MATH 101", {Section(8.0, 8.5, M, "1"), Section(10.0, 10.5, M, "2")}, {.Name = "MATH 101", .Credits = 3})};
  s.st.Prefs.StartAtWeight = 1.0;  // 10:00 AM is wanted, so section 2 leads
  s.st.Prefs.PreferredStart = 10.0;
  s.keys.Type("2x");  // request, then the key after the count
  RunCenter(s);
  EXPECT_EQ(s.Row(1), "*** BEST POSSIBLE SCHEDULE ***");
  EXPECT_EQ(s.Row(3), "Schedules rated: 2");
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

}  // namespace

namespace {

TEST(BestSchedule, SaysWhenOnlyPartOfTheSchedulesWasRated) {
  Session s;
  // Eight classes of ten sections that never clash, each section on other
  // days: 10^8 compatible schedules, every one its own timetable; Esc typed
  // ahead stops the search early.
  for (int k = 0; k < 8; ++k) {
    std::vector<SectionRecord> sections;
    for (int j = 0; j < 10; ++j) sections.push_back(Section(8.0 + k, 8.50 + k, static_cast<DaySet>(j + 1), "1"));
    s.st.Classes.Classes.push_back(Class("C", sections, {.Name = "C", .Credits = 3}));
  }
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

}  // namespace
