/*
 * Turns the preferences into text lines and fits them into a given number of screen rows by
 * shortening only the list of wanted breaks. The lines are built first and measured in rows, so
 * the space left for breaks depends on which other settings are shown. The check for left-out
 * breaks builds the same summary again and looks for the closing line, so it must be given the
 * same row limit as the display. A separate paged screen lists every break in the same form.
 */
#include "screens/preferences/PreferenceSummary.h"

#include <algorithm>

#include "console/Helpers.h"
#include "console/Keys.h"
#include "model/ClockTime.h"
#include "screens/preferences/PreferencesForm.h"

namespace {

constexpr std::size_t kLabelWidth = 40;
constexpr int kScreenColumns = 80;

std::string Line(std::string_view label, std::string_view value) {
  return PadLeft(label, kLabelWidth) + std::string(value);
}

// Fixed column widths keep the breaks aligned under each other; when every field fits its column,
// a line is 60 characters and takes one row.
std::string BreakLine(const SectionRecord& b) {
  return std::string(25, ' ') + PadLeft(b.SectionNumber, 4) + PadLeft(FormatDays(b.Days), 5) +
         PadLeft(FormatTime(b.StartTime), 10) + " -" + PadLeft(FormatTime(b.EndTime), 9) + PadLeft(b.ScheduleText, 5);
}

// Screen rows a line takes; a line of exactly 80 characters and its line end
// take one row.
int RowsOf(const std::string& line) {
  // Rounds up to whole rows: 80 characters give 159 / 80 = 1 and 81 give 160 / 80 = 2. An empty
  // line would come out as 0 but still uses a row, hence the separate case.
  return line.empty() ? 1 : static_cast<int>((line.size() + kScreenColumns - 1) / kScreenColumns);
}

int RowsOf(const std::vector<std::string>& lines) {
  int rows = 0;
  for (const auto& l : lines) rows += RowsOf(l);
  return rows;
}

// The break lines that fit in budget rows, all of them when they do.
std::vector<std::string> FittingBreakLines(const SectionList& breaks, int budget) {
  std::vector<std::string> all;
  for (const auto& b : breaks) all.push_back(BreakLine(b));
  if (RowsOf(all) <= budget) return all;
  const std::string indent(25, ' ');
  std::vector<std::string> shown;
  // The closing line's row is reserved before any break is counted. With a budget of 3 and five
  // one-row breaks, two are listed and the closing line says "... and 3 more breaks".
  int used = 1;  // the closing line
  for (const auto& l : all) {
    if (used + RowsOf(l) > budget) break;
    used += RowsOf(l);
    shown.push_back(l);
  }
  const std::size_t n = all.size() - shown.size();
  const std::string noun = n == 1 ? " break" : " breaks";
  // The closing line is added even when no break fits, and it must end with the key hint because
  // SummaryLeavesBreaksOut recognises a shortened list by that ending.
  shown.push_back(indent +
                  (shown.empty() ? "... " + std::to_string(n) + noun + ", too many to list here"
                                 : "... and " + std::to_string(n) + " more" + noun) +
                  std::string(AllBreaksKeyHint));
  return shown;
}

}  // namespace

std::vector<std::string> PreferenceSummaryLines(const Preferences& p, int maxRows) {
  std::vector<std::string> lines = {
      Line("Optimum number of credits : ", FormatInt(p.OptimumCredits, 2)),
      Line("Importance of having exact credits : ", RatingText(p.ExactCreditsWeight)),
      Line("Importance of having less credits : ", RatingText(p.FewerCreditsWeight)),
      Line("Importance of having more credits : ", RatingText(p.MoreCreditsWeight)),
      Line("Importance of a compact schedule : ", RatingText(p.CompactWeight)),
      Line("Importance of evenly distribution : ", RatingText(p.EvenSpreadWeight)),
      Line("Days with most hours  : ", FormatDays(p.MostHoursDays)),
      Line("Days with least hours : ", FormatDays(p.LeastHoursDays)),
      Line("Optimum starting time : ", FormatTime(p.PreferredStart)),
      Line("Importance of starting at that time : ", RatingText(p.StartAtWeight)),
      Line("Importance of starting before : ", RatingText(p.StartBeforeWeight)),
      Line("Importance of starting after : ", RatingText(p.StartAfterWeight)),
      Line("End classes as soon as possible : ", p.EndAsSoonAsPossible != 0 ? "Yes" : "No"),
  };
  // The ending time and its ratings have no bearing when classes should end as soon as possible,
  // so leaving them out frees four lines for breaks.
  if (p.EndAsSoonAsPossible == 0) {
    lines.push_back(Line("Optimum ending time : ", FormatTime(p.PreferredEnd)));
    lines.push_back(Line("Importance of ending at that time : ", RatingText(p.EndAtWeight)));
    lines.push_back(Line("Importance of ending before : ", RatingText(p.EndBeforeWeight)));
    lines.push_back(Line("Importance of ending after : ", RatingText(p.EndAfterWeight)));
  }
  // Built before the breaks, though shown after them, so that its rows can be taken off their
  // budget.
  const std::string last = Line("Take weekends into account: ", p.LastDay == 4 ? "No" : "Yes");
  if (!p.WantedBreaks.empty()) {
    lines.push_back(Line("Wanted breaks: ", ""));
    // With maxRows 20 and one row per line, the ending time settings leave 20 - 18 - 1 = 1 row for
    // breaks; without them it is 20 - 14 - 1 = 5.
    const int budget = maxRows - RowsOf(lines) - RowsOf(last);
    for (auto& l : FittingBreakLines(p.WantedBreaks, budget)) lines.push_back(std::move(l));
  }
  lines.push_back(last);
  return lines;
}

bool SummaryLeavesBreaksOut(const Preferences& prefs, int maxRows) {
  const auto lines = PreferenceSummaryLines(prefs, maxRows);
  // The weekend line always comes last, so a closing line can only be the one before it.
  return lines.size() >= 2 && lines[lines.size() - 2].ends_with(AllBreaksKeyHint);
}

void ShowAllBreaks(Console& con, const Preferences& prefs) {
  std::vector<std::string> lines;
  for (const auto& b : prefs.WantedBreaks) lines.push_back(BreakLine(b));
  const int rows = con.Screen().Rows();
  // Four rows are kept for the heading, the blank line, the page count and the status line, so 25
  // rows hold 21 breaks.
  const std::size_t perPage = static_cast<std::size_t>(std::max(1, rows - 4));
  // Rounds up, so 22 breaks at 21 a page make 2 pages; an empty list still gets one page.
  const std::size_t pages = std::max<std::size_t>(1, (lines.size() + perPage - 1) / perPage);
  for (std::size_t page = 0; page < pages; ++page) {
    con.ClearWindow();
    CenterText(con, "---------- SCHEDULE PREFERENCES ----------", 1, 1, kScreenColumns);
    con.WriteLine();
    con.WriteLine(Line("Wanted breaks: ", "page " + std::to_string(page + 1) + " of " + std::to_string(pages)));
    for (std::size_t i = page * perPage; i < lines.size() && i < (page + 1) * perPage; ++i) con.WriteLine(lines[i]);
    const bool last = page + 1 == pages;
    ShowStatusLine(con, last ? "PRESS A KEY TO CONTINUE" : "Press any key for the next page. [ESC] to end.");
    const BiosKey key = ReadBiosKey(con);
    ClearStatusLine(con);
    if (key == Key::Esc) return;
  }
}

void ShowPreferences(Console& con, const Preferences& prefs, int maxRows) {
  for (const auto& line : PreferenceSummaryLines(prefs, maxRows)) con.WriteLine(line);
}
