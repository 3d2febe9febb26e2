/*
 * Checks the text lines that sum up the schedule preferences, then the menu that draws them. The
 * first tests compare the result of PreferenceSummaryLines as plain strings, including how a long
 * list of breaks is shortened to a line limit. The later ones feed PreferenceMenu and
 * ShowAllBreaks from a key script and then read the screen rows. Where a script runs dry, the next
 * read throws ScriptExhausted, which leaves the waiting page on the screen to be examined.
 */
#include <gtest/gtest.h>

#include "screens/preferences/PreferenceMenu.h"
#include "screens/preferences/PreferenceSummary.h"
#include "support/Session.h"

namespace {

// The label is padded so that it ends at column 40, with its own trailing space counted. A label
// of more than 40 characters would wrap the unsigned padding count round.
std::string L(std::string_view label, std::string_view value) {
  return std::string(40 - label.size(), ' ') + std::string(label) + std::string(value);
}

TEST(PreferenceSummary, DefaultsToTheCharacter) {
  // Weights of -1, 0 and 1 appear as ratings 0, 5 and 10.
  const std::vector<std::string> want = {
      "            Optimum number of credits : 18",   L("Importance of having exact credits : ", "10"),
      L("Importance of having less credits : ", "5"), L("Importance of having more credits : ", "0"),
      L("Importance of a compact schedule : ", "10"), L("Importance of evenly distribution : ", "10"),
      L("Days with most hours  : ", "MTU"),           L("Days with least hours : ", "THF"),
      L("Optimum starting time : ", "08:00 AM"),      L("Importance of starting at that time : ", "5"),
      L("Importance of starting before : ", "5"),     L("Importance of starting after : ", "5"),
      L("End classes as soon as possible : ", "Yes"), L("Take weekends into account: ", "No"),
  };
  EXPECT_EQ(PreferenceSummaryLines(Preferences{}, 20), want);
}

TEST(PreferenceSummary, EndLinesBreaksAndNarrowCredits) {
  Preferences p;
  p.OptimumCredits = 9;
  // With this off, four ending lines follow at 13 to 16; the breaks add a label and two lines, so
  // 14 + 4 + 1 + 2 = 21.
  p.EndAsSoonAsPossible = 0;
  p.LastDay = 6;
  // The first string is the importance, printed last; the second is the break's number, printed
  // first. Mask 0x15 has bits 0, 2 and 4 set, hence MWF. The text for five days overruns its
  // column and pushes the times two places right.
  p.WantedBreaks = {{"8", "1", 12.0, 13.0, 0x15}, {"10", "22", 9.0, 10.0, 0x1F}};
  const auto lines = PreferenceSummaryLines(p, 40);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], L("Optimum number of credits : ", " 9"));
  EXPECT_EQ(lines[13], L("Optimum ending time : ", "05:00 PM"));
  EXPECT_EQ(lines[14], L("Importance of ending at that time : ", "10"));
  EXPECT_EQ(lines[15], L("Importance of ending before : ", "10"));
  EXPECT_EQ(lines[16], L("Importance of ending after : ", "0"));
  EXPECT_EQ(lines[17], L("Wanted breaks: ", ""));
  EXPECT_EQ(lines[18], std::string(25, ' ') + "   1  MWF  12:00 PM - 01:00 PM    8");
  EXPECT_EQ(lines[19], std::string(25, ' ') + "  22MTUWTHF  09:00 AM - 10:00 AM   10");
  EXPECT_EQ(lines[20], L("Take weekends into account: ", "Yes"));
}

// The menu lines start on row 22; a long break list is cut to what fits
// above them, keeping the last line.
TEST(PreferenceSummary, LongBreakListStaysAboveTheMenu) {
  Preferences p;
  // Thirteen lines, the label and the closing line take 15 of the 20. Four breaks and the counting
  // line fill the rest, which leaves 9 - 4 = 5 uncounted breaks to announce.
  for (int i = 1; i <= 9; ++i) p.WantedBreaks.push_back({"5", std::to_string(i), 8.0, 9.0, 1});
  auto lines = PreferenceSummaryLines(p, 20);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[13], L("Wanted breaks: ", ""));
  EXPECT_EQ(lines[14].substr(25, 4), "   1");
  EXPECT_EQ(lines[17].substr(25, 4), "   4");
  EXPECT_EQ(lines[18], std::string(25, ' ') + "... and 5 more breaks: [B] shows all");
  EXPECT_EQ(lines[19], L("Take weekends into account: ", "No"));

  // 13 + 1 + 5 + 1 = 20, so no counting line replaces the fifth break.
  p.WantedBreaks.resize(5);  // exactly fits
  EXPECT_EQ(PreferenceSummaryLines(p, 20).size(), 20u);
  EXPECT_EQ(PreferenceSummaryLines(p, 20)[18].substr(25, 4), "   5");

  // The ending lines raise the fixed part to 17 + 1 + 1 = 19. The single line left names the
  // total, not a remainder, because no break is listed.
  p.EndAsSoonAsPossible = 0;  // room for the label and one line only
  lines = PreferenceSummaryLines(p, 20);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[18], std::string(25, ' ') + "... 5 breaks, too many to list here: [B] shows all");
}

TEST(PreferenceMenu, DrawsTheSummaryAndEmptiesTheBestListOnSaveEvenWhenDeclined) {
  Session s;
  ScheduleList best(2);
  const std::vector<std::uint16_t> one{0, 1};
  best.Append(one);
  s.keys.Type("9");  // not a menu key: ignored
  // Key 3 asks about saving, N declines, x ends the pause after the message and 0 leaves the menu.
  s.keys.Type("3");
  s.keys.Type("N");
  s.keys.Type("x");
  s.keys.Type("0");
  PreferenceMenu(s.con, s.st, best);
  EXPECT_TRUE(best.empty());
  EXPECT_EQ(s.Row(1), std::string(17, ' ') + " ---------- SCHEDULE PREFERENCES ----------");
  EXPECT_EQ(s.Row(2), "            Optimum number of credits : 18");
  EXPECT_EQ(s.Row(15), L("Take weekends into account: ", "No"));
  EXPECT_EQ(s.Row(22), "[1]. Modify schedule preferences.");
  EXPECT_EQ(s.Row(23), "[2]. Restore schedule preferences.");
  EXPECT_EQ(s.Row(24), "[3]. Save schedule preferences.");
  EXPECT_EQ(s.Row(25), "[0]. Back to processing center.");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

// Breaks left out of the summary are one named key away, on as many pages
// as they need; without breaks left out the key does nothing.
TEST(PreferenceMenu, BShowsEveryWantedBreakOnPages) {
  Session s;
  // A page holds 21 breaks on rows 3 to 23, so 30 breaks need a second page that ends on row 11.
  for (int i = 1; i <= 30; ++i) s.st.Prefs.WantedBreaks.push_back({"5", std::to_string(i), 8.0, 9.0, 1});
  ScheduleList best(1);
  const std::vector<std::uint16_t> one{0};
  best.Append(one);
  s.keys.Type("b");  // page 1: breaks 1 to 21
  try {
    PreferenceMenu(s.con, s.st, best);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(s.Row(2), L("Wanted breaks: ", "page 1 of 2"));
  EXPECT_EQ(s.Row(3).substr(25, 4), "   1");
  EXPECT_EQ(s.Row(23).substr(25, 4), "  21");
  s.keys.Type("x");  // page 2: breaks 22 to 30, then back to the menu
  try {
    // Called directly, the listing starts at page 1 again; x turns to page 2, where the empty
    // script stops it.
    ShowAllBreaks(s.con, s.st.Prefs);
  } catch (const ScriptExhausted&) {
  }
  s.keys.Type("x");
  try {
    ShowAllBreaks(s.con, s.st.Prefs);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(s.Row(2), L("Wanted breaks: ", "page 2 of 2"));
  EXPECT_EQ(s.Row(3).substr(25, 4), "  22");
  EXPECT_EQ(s.Row(11).substr(25, 4), "  30");
  EXPECT_FALSE(best.empty()) << "looking at the breaks changes no preference";

  Session t;
  t.st.Prefs.WantedBreaks = {{"5", "1", 8.0, 9.0, 1}};
  // The one break fits the summary, so b is ignored and 0 leaves. Had b opened a page, that page
  // would have taken the 0 and the menu would have run out of keys.
  t.keys.Type("b0");
  PreferenceMenu(t.con, t.st, best);
  EXPECT_EQ(t.Row(22), "[1]. Modify schedule preferences.");
}

}  // namespace
