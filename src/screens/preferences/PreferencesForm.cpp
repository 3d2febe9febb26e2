/*
 * Runs the preference form from top to bottom, with each current value offered as the default of
 * its field. Answers go straight into the caller's preferences as they are given, so there is no
 * working copy to discard and earlier answers stay changed whatever follows. Credits, start and
 * end are asked in groups, where the first answer is quoted in the prompts for the ratings after
 * it. Ratings are shown as numbers but stored as weights.
 */
#include "screens/preferences/PreferencesForm.h"

#include <cmath>
#include <cstdio>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "model/ClockTime.h"
#include "screens/catalogue/ClassScreens.h"
#include "screens/catalogue/TimeFields.h"

namespace {

// A Y/N field; true when the answer is exactly "Y" (an emptied field is a no).
bool AskYesNoField(Console& con, std::string_view prompt, bool yesByDefault) {
  return AskField(con, prompt, yesByDefault ? "Y" : "N", 1, FieldKind::YesNoText) == "Y";
}

void AskCredits(Console& con, Preferences& p) {
  const std::string c =
      AskField(con, "Number of credits you would like to have        : ", std::to_string(p.OptimumCredits), 2,
               FieldKind::DigitText);
  // Text that does not read as a whole number is stored as 0, while the prompts below repeat the
  // text as it was typed.
  p.OptimumCredits = static_cast<std::int16_t>(ReadWholeInteger(c).value_or(0));
  AskRating(con, "How important is to have exactly " + c + " credits     : ", p.ExactCreditsWeight);
  AskRating(con, "How would you like to have LESS than " + c + " credits : ", p.FewerCreditsWeight);
  AskRating(con, "How would you like to have MORE than " + c + " credits : ", p.MoreCreditsWeight);
}

void AskStart(Console& con, Preferences& p) {
  AskTime(con, "Time you would prefer to start                  : ", p.PreferredStart);
  // Formatted only after AskTime has updated the field, so the rating prompts name the new time
  // and not the old one.
  const std::string t = FormatTime(p.PreferredStart);
  AskRating(con, "How important is to start at " + t + "           : ", p.StartAtWeight);
  AskRating(con, "How would you like to start before " + t + "     : ", p.StartBeforeWeight);
  AskRating(con, "How would you like to start after " + t + "      : ", p.StartAfterWeight);
}

void AskEnd(Console& con, Preferences& p) {
  AskTime(con, "Time you would prefer to end                    : ", p.PreferredEnd);
  const std::string e = FormatTime(p.PreferredEnd);
  AskRating(con, "How important is to end at " + e + "             : ", p.EndAtWeight);
  AskRating(con, "How would you like to end before " + e + "       : ", p.EndBeforeWeight);
  AskRating(con, "How would you like to end after " + e + "        : ", p.EndAfterWeight);
}

}  // namespace

void AskRating(Console& con, std::string_view prompt, double& weight) {
  // The question comes before the test, so a weight already in range is still offered for change.
  // Two digits allow numbers above 10, which is why the converted weight is checked.
  do {
    weight = RatingWeight(AskField(con, prompt, RatingText(weight), 2, FieldKind::DigitText));
  } while (weight < -1.0 || weight > 1.0);
}

void EditPreferences(Console& con, Preferences& p) {
  con.ClearWindow();
  con.WriteLine("------ SCHEDULE OPTIMIZING PREFERENCES ------");
  con.WriteLine("RATING SYSTEM:");
  con.WriteLine("    10..6 - Positive rating. 10 is the best.");
  con.WriteLine("    5     - Neutral rating. Will not be taking into account.");
  con.WriteLine("    4..0  - Negative rating. 0 is the worst possible.");
  con.WriteLine();
  AskCredits(con, p);
  con.WriteLine();
  AskRating(con, "Very compact schedule                           : ", p.CompactWeight);
  AskRating(con, "Same number of hours everyday                   : ", p.EvenSpreadWeight);
  AskDays(con, "Days in which you rather have the MOST hours    : ", p.MostHoursDays);
  AskDays(con, "Days in which you rather have the LEAST hours   : ", p.LeastHoursDays);
  con.WriteLine();
  AskStart(con, p);
  const bool endSoon =
      AskYesNoField(con, "Would you like to end as soon as possible (Y/N)? ", p.EndAsSoonAsPossible != 0);
  p.EndAsSoonAsPossible = endSoon ? 1 : 0;
  // When the end questions are skipped, the stored ending time and its ratings keep their values
  // and become the defaults once the user answers N again.
  if (!endSoon) AskEnd(con, p);
  con.WriteLine();
  con.WriteLine("Enter days and time you would like to have breaks. [RETURN] to end.");
  EditSectionList(con, p.WantedBreaks, SectionVariant::Breaks);
  con.WriteLine();
  // The answer is stored as the last day to consider: LastWeekDay for yes, 4 for no. The
  // preference summary tests for the same 4 to print "No".
  p.LastDay = AskYesNoField(con, "Take weekends into account (Y/N)? ", p.LastDay == LastWeekDay) ? LastWeekDay : 4;
  PressAnyKey(con);
}
