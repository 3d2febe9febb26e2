/*
 * Checks the preferences form by feeding it a scripted run of keys, then comparing the stored
 * preferences and the text left on the screen. Each form test queues its keys first and then calls
 * Run, which answers the prompts in that order, so one key too many or too few shifts the answers
 * of the prompts after it. The conversions between rating text and weight are checked separately,
 * without a session.
 */
#include <gtest/gtest.h>

#include "screens/preferences/PreferencesForm.h"

namespace {

TEST(RatingText, TextAndWeightRoundTripEveryRating) {
  for (int r = 0; r <= 10; ++r) {
    const double w = RatingWeight(std::to_string(r));
    // The comparison is exact, so the weight must be the same double that a division by 5.0 gives:
    // for rating 8, 3 / 5.0 is 0.6, while 3 * 0.2 comes out slightly larger.
    EXPECT_EQ(w, (r - 5) / 5.0);
    EXPECT_EQ(RatingText(w), std::to_string(r));
  }
  // Empty text counts as rating 0, so it gives the lowest weight.
  EXPECT_EQ(RatingWeight(""), -1.0);
  EXPECT_EQ(RatingWeight("07"), (7 - 5) / 5.0);
  // Converting back gives -1.05 * 5 + 5 = -0.25, which rounds to a negative zero.
  EXPECT_EQ(RatingText(-1.05), "0");  // no "-0"
  // The text is not held to the 0..10 scale: 2.0 * 5 + 5 = 15.
  EXPECT_EQ(RatingText(2.0), "15");
}

}  // namespace

#include "support/Session.h"

namespace {

struct Form : ::testing::Test {
  Session s;
  Form() { s.con.SetTextMode(VideoMode::Color80x50); }  // 50 rows: the whole form stays on screen
  void Run() { EditPreferences(s.con, s.st.Prefs); }
};

TEST_F(Form, EdgeCasesOfTheRatingsCreditsAndAnswers) {
  // Each prompt starts with its current answer already typed in, so the backspaces erase it before
  // a new one, and a bare Return accepts it.
  s.keys
      .Type("\b\b07\r")                           // credits typed with a leading zero
      .Type("\b\b15\r\r\b\b10\r")                 // 15 is refused, offered again, refused again, then 10
      .Type("\b\r\r")                             // an emptied rating, then the default 0
      .Type("\r\r\r\r\r\r\r\r")                   // compactness, spread, days, start time and its ratings
      .Type("\bn\r")                              // a lower-case no: the end questions follow
      .Type("\r\r\r\r")                           // end time and its ratings
      .Type("1\r12:00 PM\r01:00 PM\rmwf\r8\r\r")  // one break, then the empty number ends the list
      .Type("\by\r")                              // a lower-case yes to the weekends
      .Type("x");
  Run();
  const Preferences& p = s.st.Prefs;
  EXPECT_EQ(p.OptimumCredits, 7);
  EXPECT_EQ(p.ExactCreditsWeight, 1.0);
  EXPECT_EQ(p.FewerCreditsWeight, -1.0);
  EXPECT_EQ(p.MoreCreditsWeight, -1.0);
  EXPECT_EQ(p.EndAsSoonAsPossible, 0);
  EXPECT_EQ(p.LastDay, 6);
  // Stops the test here if the list is empty, since the next check reads element 0.
  ASSERT_EQ(p.WantedBreaks.size(), 1u);
  // The importance is stored as text in the first field and the break number in the second. The
  // days are one bit each from Monday up, so MWF is 0x01 + 0x04 + 0x10 = 0x15.
  EXPECT_EQ(p.WantedBreaks[0], (SectionRecord{"8", "1", 12.0, 13.0, 0x15}));
  // Nothing left over shows that no prompt was skipped; the closing x is consumed too.
  EXPECT_EQ(s.keys.KeysLeft(), 0u);

  // A refused rating stays on its row and the question is repeated on the next, so 15 appears
  // twice before 10. The labels quote the credits as typed, 07, although the stored number is 7.
  const std::vector<std::string> want = {
      "------ SCHEDULE OPTIMIZING PREFERENCES ------",
      "RATING SYSTEM:",
      "    10..6 - Positive rating. 10 is the best.",
      "    5     - Neutral rating. Will not be taking into account.",
      "    4..0  - Negative rating. 0 is the worst possible.",
      "",
      "Number of credits you would like to have        : 07",
      "How important is to have exactly 07 credits     : 15",
      "How important is to have exactly 07 credits     : 15",
      "How important is to have exactly 07 credits     : 10",
      "How would you like to have LESS than 07 credits :",
      "How would you like to have MORE than 07 credits : 0",
      "",
      "Very compact schedule                           : 10",
      "Same number of hours everyday                   : 10",
      "Days in which you rather have the MOST hours    : MTU",
      "Days in which you rather have the LEAST hours   : THF",
      "",
      "Time you would prefer to start                  : 08:00 AM",
      "How important is to start at 08:00 AM           : 5",
      "How would you like to start before 08:00 AM     : 5",
      "How would you like to start after 08:00 AM      : 5",
      "Would you like to end as soon as possible (Y/N)? N",
      "Time you would prefer to end                    : 05:00 PM",
      "How important is to end at 05:00 PM             : 10",
      "How would you like to end before 05:00 PM       : 10",
      "How would you like to end after 05:00 PM        : 0",
      "",
      "Enter days and time you would like to have breaks. [RETURN] to end.",
      " 1:",
      "    Break number    : 1",
      "   Starting time    : 12:00 PM",
      "   Ending time      : 01:00 PM",
      "   Days of the week : MWF",
      "   Importance (0-10): 8",
      " 2:",
      "    Break number    :",
      "",
      "Take weekends into account (Y/N)? Y",
  };
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(s.Row(static_cast<int>(i) + 1), want[i]) << "row " << i + 1;
}

TEST_F(Form, DefaultsOfferedAndAnEmptiedAnswerCountsAsNo) {
  s.keys
      .Type("\b\b\r")                  // emptied credits store 0
      .Type("\r\r\r\r\r\r\r\r\r\r\r")  // every default taken
      .Type("\b\r")                    // emptied end question: a no
      .Type("\r\r\r\r")
      .Type("\r")  // no breaks
      .Type("\r")  // weekends: the default N
      .Type("x");
  Run();
  // Apart from these two fields, accepting every offered answer must give back the default
  // preferences unchanged.
  Preferences want;
  want.OptimumCredits = 0;
  want.EndAsSoonAsPossible = 0;
  EXPECT_EQ(s.st.Prefs, want);
  // The emptied credits text goes into the label as it is, leaving two spaces in a row.
  EXPECT_EQ(s.Row(8), "How important is to have exactly  credits     : 10");
  // The emptied answer is stored as a no, but the row stays blank after the question mark.
  EXPECT_EQ(s.Row(21), "Would you like to end as soon as possible (Y/N)?");
  EXPECT_EQ(s.Row(22), "Time you would prefer to end                    : 05:00 PM");
  EXPECT_EQ(s.Row(31), "Take weekends into account (Y/N)? N");
}

TEST_F(Form, AYesSkipsTheEndQuestionsAndKeepsTheirValues) {
  // A time other than the offered default of 05:00 PM, so that a skipped question can be told from
  // one that stored its default.
  s.st.Prefs.PreferredEnd = 15.3;
  s.st.Prefs.EndAsSoonAsPossible = 0;
  // The twelve Returns cover the credits, their three ratings and the eight answers up to the end
  // question. After the Y comes the empty break number at once, with no Returns for the end time
  // and its ratings.
  s.keys.Type(std::string(12, '\r')).Type("\bY\r").Type("\r").Type("\bN\r").Type("x");
  Run();
  EXPECT_EQ(s.st.Prefs.EndAsSoonAsPossible, 1);
  EXPECT_EQ(s.st.Prefs.PreferredEnd, 15.3);
  EXPECT_EQ(s.st.Prefs.LastDay, 4);
  EXPECT_EQ(s.Row(21), "Would you like to end as soon as possible (Y/N)? Y");
  EXPECT_EQ(s.Row(22), "");
  EXPECT_EQ(s.Row(23), "Enter days and time you would like to have breaks. [RETURN] to end.");
}

}  // namespace
