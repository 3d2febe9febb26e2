/*
 * Explains a schedule's rating as a fixed-width text table. One ScheduleRater supplies both the
 * share of each term and the facts of the week, and the helpers turn those facts into short
 * phrases. The terms are first collected as a list, then each becomes a row or joins the line of
 * neutral preferences; the wanted breaks, the total and a legend follow. The columns line up only
 * because the header, the rows and the total line use the same width constants.
 */
#include "formats/RatingReasons.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

#include "base/Text.h"
#include "model/ClockTime.h"
#include "model/PreferenceRatings.h"
#include "search/OccupancyGrid.h"
#include "search/Rating.h"

namespace {

// With the two blanks that Row puts after the rating, the widths add up to 79 columns (29 + 5 + 2
// + 35 + 8), the limit at which the neutral line breaks too.
constexpr std::size_t kNameWidth = 29;
constexpr std::size_t kRatedWidth = 5;
constexpr std::size_t kAchievedWidth = 35;
constexpr std::size_t kShareWidth = 8;

// Only ever lengthens: a text wider than its column is kept whole and pushes what follows to the
// right.
std::string PadRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string Row(const std::string& name, const std::string& rated, const std::string& achieved, double share) {
  return PadRight(name, kNameWidth) + PadLeft(rated, kRatedWidth) + "  " + PadRight(achieved, kAchievedWidth) +
         PadLeft(SignedRating(share), kShareWidth);
}

// A row of the table; a name that leaves no blank before its rating (a break
// on many days) stands on a line of its own above the rest, so that no line
// outgrows the screen and the columns stay aligned. A rating is right-aligned,
// so a short one leaves room for a name that fills its column.
void AddRow(std::vector<std::string>& lines, const std::string& name, const std::string& rated,
            const std::string& achieved, double share) {
  // The second test matters for a name that fills its column: 29 characters with "5" need 31 of
  // the 34 columns and fit, but with "fixed" they need 35, so the name moves to its own line.
  if (name.size() <= kNameWidth && name.size() + 1 + rated.size() <= kNameWidth + kRatedWidth) {
    lines.push_back(Row(name, rated, achieved, share));
    return;
  }
  lines.push_back(name);
  lines.push_back(Row("", rated, achieved, share));
}

// Hours are not padded, minutes are: 135 gives "2:15" and 45 gives "0:45".
std::string Duration(int minutes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// A whole of 0, as in a week without class time, gives "0%" instead of a division by zero.
std::string Percent(int part, int whole) {
  return std::to_string(whole > 0 ? static_cast<int>(std::lround(100.0 * part / whole)) : 0) + "%";
}

std::string DaysText(DaySet days) { return days == 0 ? "no days" : FormatDays(days); }

// The shape of the schedule's week as the rating sees it: its facts per day
// and their sums.
struct Week {
  ScheduleRater::DayStats days;
  ScheduleRater::WeekTotals totals;
};

// "on 3 of 5 days": the class days whose first start (or last end) passes.
template <typename Test>
std::string OnDays(const Week& w, bool ofStart, Test test) {
  // Only days set in used are tested, so the first and last entries of a day without classes are
  // not read.
  int n = 0;
  for (std::size_t d = 0; d < DaysInWeek; ++d)
    if ((w.days.used & (1u << d)) && test(ofStart ? w.days.first[d] : w.days.last[d])) ++n;
  return "on " + std::to_string(n) + " of " + std::to_string(w.totals.classDays) + " days";
}

std::string Range(const Week& w, bool ofStart) {
  // The starting values are the wrong way round so that the first class day replaces both. With no
  // class day they would stay and be printed as times, so the caller checks classDays first.
  int lo = 24 * 60, hi = 0;
  for (std::size_t d = 0; d < DaysInWeek; ++d) {
    if (!(w.days.used & (1u << d))) continue;
    const int t = ofStart ? w.days.first[d] : w.days.last[d];
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  if (lo == hi) return "every day at " + FormatTime(TimeAtMinute(lo));
  return "between " + FormatTime(TimeAtMinute(lo)) + " and " + FormatTime(TimeAtMinute(hi));
}

}  // namespace

std::string SignedRating(double rating) {
  char buf[32];
  // A value that would round to zero is replaced by a plain 0.0, so -0.004 prints as "+0.00" and
  // not "-0.00".
  std::snprintf(buf, sizeof buf, "%+.2f", std::fabs(rating) < 0.005 ? 0.0 : rating);
  return buf;
}

std::vector<std::string> RatingReasonLines(const ClassTable& table, const Preferences& prefs, ScheduleRecord schedule) {
  const ScheduleRater rater(table, prefs);
  const RatingBreakdown why = rater.Explain(schedule);
  const ScheduleRater::DayStats days = rater.Gather(schedule);
  const Week w{days, rater.Totals(days)};
  const int lastDay = rater.LastDay();
  const DaySet considered = DaysUpTo(lastDay);
  const std::string optimum = std::to_string(prefs.OptimumCredits);
  const std::string ps = FormatTime(prefs.PreferredStart), pe = FormatTime(prefs.PreferredEnd);
  const int psMin = MinuteIndex(prefs.PreferredStart), peMin = MinuteIndex(prefs.PreferredEnd);

  // The names bind to the fields of WeekTotals by position, so a change in the order of those
  // fields changes their meaning here, without an error where the types agree.
  const auto [classDays, span, busy, most, least, maxBusy, minBusy] = w.totals;
  const int takenCredits = w.days.credits;
  const std::string credits = std::to_string(takenCredits) + " credits";
  const std::string noClasses = "no classes";

  struct Term {
    RatingTerm term;
    std::string name;
    const double* weight;  // the student's rating, or nullptr when fixed
    std::string achieved;
  };
  // The order of this list is the order of the rows. The weight pointers point into prefs, and the
  // achieved texts are built for every term, even one that ends up on the neutral line.
  std::vector<Term> terms = {
      {RatingTerm::ExactCredits, "Exactly " + optimum + " credits", &prefs.ExactCreditsWeight, credits},
      {RatingTerm::FewerCredits, "Fewer than " + optimum + " credits", &prefs.FewerCreditsWeight,
       takenCredits < prefs.OptimumCredits
           ? credits + ", " + std::to_string(prefs.OptimumCredits - takenCredits) + " fewer"
           : credits + ", not fewer"},
      {RatingTerm::MoreCredits, "More than " + optimum + " credits", &prefs.MoreCreditsWeight,
       takenCredits > prefs.OptimumCredits
           ? credits + ", " + std::to_string(takenCredits - prefs.OptimumCredits) + " more"
           : credits + ", not more"},
      {RatingTerm::Compact, "Very compact schedule", &prefs.CompactWeight,
       classDays == 0     ? noClasses
       : span - busy <= 0 ? "no idle time between classes"
                          : Duration(span - busy) + " idle between classes a week"},
      {RatingTerm::EvenSpread, "Same number of hours everyday", &prefs.EvenSpreadWeight,
       classDays == 0       ? noClasses
       : minBusy == maxBusy ? Duration(maxBusy) + " of class every class day"
                            : Duration(minBusy) + " to " + Duration(maxBusy) + " of class a day"},
      {RatingTerm::MostHoursDays, "Most hours on " + DaysText(prefs.MostHoursDays & considered), nullptr,
       Percent(most, busy) + " of class time on them"},
      {RatingTerm::LeastHoursDays, "Least hours on " + DaysText(prefs.LeastHoursDays & considered), nullptr,
       Percent(least, busy) + " of class time on them"},
      {RatingTerm::StartAt, "Start at " + ps, &prefs.StartAtWeight,
       classDays == 0 ? noClasses : "first class at it " + OnDays(w, true, [&](int t) { return t == psMin; })},
      {RatingTerm::StartBefore, "Start before " + ps, &prefs.StartBeforeWeight,
       classDays == 0 ? noClasses : "first class before " + OnDays(w, true, [&](int t) { return t < psMin; })},
      {RatingTerm::StartAfter, "Start after " + ps, &prefs.StartAfterWeight,
       classDays == 0 ? noClasses : "first class after " + OnDays(w, true, [&](int t) { return t > psMin; })},
  };
  // The single fixed term stands in for the three rated end terms; the two kinds are not listed
  // together.
  if (prefs.EndAsSoonAsPossible) {
    terms.push_back({RatingTerm::EndAsSoonAsPossible, "End as soon as possible", nullptr,
                     classDays == 0 ? noClasses : "ends " + Range(w, false)});
  } else {
    terms.push_back(
        {RatingTerm::EndAt, "End at " + pe, &prefs.EndAtWeight,
         classDays == 0 ? noClasses : "last class ends at it " + OnDays(w, false, [&](int t) { return t == peMin; })});
    terms.push_back(
        {RatingTerm::EndBefore, "End before " + pe, &prefs.EndBeforeWeight,
         classDays == 0 ? noClasses : "last class ends before " + OnDays(w, false, [&](int t) { return t < peMin; })});
    terms.push_back(
        {RatingTerm::EndAfter, "End after " + pe, &prefs.EndAfterWeight,
         classDays == 0 ? noClasses : "last class ends after " + OnDays(w, false, [&](int t) { return t > peMin; })});
  }

  std::vector<std::string> lines;
  // Row writes a share of "+0.00" here, which the cut after 71 columns removes to make room for
  // the heading "Share".
  lines.push_back(
      Row("Preference", "Rated", "This schedule", 0).substr(0, kNameWidth + kRatedWidth + 2 + kAchievedWidth) +
      PadLeft("Share", kShareWidth));
  std::vector<std::string> neutral;
  for (const Term& t : terms) {
    const double contribution = why.Contribution[static_cast<std::size_t>(t.term)];
    // The weight is compared as the text the student sees. One that shows as 5 but still moves the
    // rating keeps its row, and so does a fixed term, whose weight is null, even with a share of
    // 0.
    if (t.weight && RatingText(*t.weight) == "5" && contribution == 0) {
      neutral.push_back(t.name);
      continue;
    }
    AddRow(lines, t.name, t.weight ? RatingText(*t.weight) : "fixed", t.achieved, contribution);
  }
  // Each wanted break on its own line; together they make the break term.
  for (const SectionRecord& b : prefs.WantedBreaks) {
    // Adds up the share of the break that each chosen section takes; classes for which SectionOf
    // gives null add nothing.
    double taken = 0;
    for (int k = 1; k <= table.ClassCount(); ++k)
      if (const SectionRecord* s = SectionOf(table, schedule, k)) taken += BreakShareTaken(*s, b, lastDay);
    const std::string name = "Break " + DaysText(b.Days) + " " + FormatTime(b.StartTime) + "-" + FormatTime(b.EndTime);
    // Rounding to thousandths lets Percent work with whole numbers: a taken share of 0.25 becomes
    // 250 of 1000, "25%".
    const std::string achieved =
        (b.Days & considered) == 0 ? "not on a day that counts"
        : taken <= 0               ? "free"
                     : Percent(static_cast<int>(std::lround(taken * 1000)), 1000) + " of it taken by classes";
    // The share is a loss in proportion to the time taken: importance 8 with a quarter of the
    // break taken gives -8 / 10.0 * 0.25 = -0.20.
    AddRow(lines, name, std::to_string(BreakImportance(b)), achieved, -BreakImportance(b) / 10.0 * taken);
  }
  lines.push_back(std::string(kNameWidth + kRatedWidth + 2 + kAchievedWidth, ' ') + PadLeft("-----", kShareWidth));
  // The total comes from the rater, not from the printed shares, so it can differ from their sum
  // in the last digit: three shares of 0.004 each print as "+0.00" but total "+0.01".
  lines.push_back(PadRight("Rating", kNameWidth + kRatedWidth + 2 + kAchievedWidth) +
                  PadLeft(SignedRating(why.Total), kShareWidth));
  lines.push_back("");
  if (!neutral.empty()) {
    std::string line = "Rated 5, no effect:";
    for (std::size_t i = 0; i < neutral.size(); ++i) {
      const std::string item = " " + neutral[i] + (i + 1 < neutral.size() ? "," : ".");
      // Each item brings its own leading blank and trailing comma or full stop, so a break falls
      // between names, and a continued line is indented by two blanks.
      if (line.size() + item.size() > 79) {
        lines.push_back(line);
        line = " ";
      }
      line += item;
    }
    lines.push_back(line);
  }
  lines.push_back("Rated: your rating, 0 worst to 10 best; fixed: no rating of its own.");
  return lines;
}
