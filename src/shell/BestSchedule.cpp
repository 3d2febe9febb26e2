/*
 * Runs the best-schedule request and offers the helpers behind it for other screens. RankInto does
 * the ranking: it polls a stop check that draws progress and looks for Esc, then replaces the
 * caller's Ranking and rewrites the ScheduleList from it, so the two are kept as a pair and a
 * request ranks anew when either is empty. BestScheduleOperation ranks if needed, lets filters be
 * set, explains the leading entry and then hands the ranking to the browser or writer, with hooks
 * that call back into this code for more entries, reasons and filters. ExplainNoSchedules works
 * from the classes alone and needs no earlier search.
 */
#include "shell/BestSchedule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/Helpers.h"
#include "formats/RankingText.h"
#include "screens/output/Browser.h"
#include "screens/output/RankedBrowser.h"
#include "screens/output/RatingReasonsScreen.h"
#include "search/Infeasibility.h"
#include "search/Rating.h"
#include "shell/ConsoleSearch.h"
#include "shell/FiltersScreen.h"

namespace {

// Also caps the lines about links, so an explanation stays short.
constexpr std::size_t kMaxPairLines = 4;
// Under the counts, the way to the filters.
constexpr const char* kFiltersHint = "[F] filters: free days, earliest start, latest end, locked or left-out sections";
// A long ranking shows its progress after this long, and this often.
constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kProgressEvery = std::chrono::milliseconds(500);
// A progress line filled with blanks to 79 columns, so it covers the one before.
std::string ProgressLine(const std::string& s) { return s + std::string(s.size() < 79 ? 79 - s.size() : 0, ' '); }

// A class without a course code is still identified by its number: k = 3 gives "class (#3)".
std::string ClassName(const ClassTable& table, int k) {
  const std::string& code = table.Class(k).CourseCode;
  return (code.empty() ? "class" : code) + " (#" + std::to_string(k) + ")";
}

// The pause after the counts, which also tells which key ended it.
BiosKey WaitForAnyKey(Console& con) {
  // Keys typed while the ranking ran are flushed first, so they can neither end the pause nor
  // count as its answer; the second flush keeps leftovers from reaching the next screen.
  ShowStatusLine(con, "PRESS A KEY TO CONTINUE");
  FlushKeyboard(con);
  const BiosKey key = con.ReadBiosKey();
  FlushKeyboard(con);
  ClearStatusLine(con);
  return key;
}

// Needs at least one entry in ranking.Best. A stopped ranking reports how many schedules it rated,
// since totals of schedules and timetables are shown just for a ranking that ran to its end.
void ShowWhyBest(Console& con, const ProgramState& st, const Ranking& ranking) {
  const RankedTimetable& first = ranking.Best.front();
  std::vector<std::string> lines;
  if (ranking.Stopped) {
    lines.push_back("Schedules rated: " + GroupedCount(BigCount(ranking.Rated)) +
                    " (only those found before the search stopped)");
  } else {
    lines.push_back("Compatible schedules ranked: " + GroupedCount(ranking.Schedules));
    lines.push_back("Distinct timetables: " + GroupedCount(ranking.Timetables));
  }
  lines.push_back("Rating of the best schedule: " + SignedRating(first.Rating));
  lines.push_back("");
  for (std::string& l : RatingReasonLines(st.Classes, st.Prefs, ScheduleRecord(first.Sections)))
    lines.push_back(std::move(l));
  ShowRatingReasons(con, "*** BEST POSSIBLE SCHEDULE ***", lines);
}

// Called back from the ranking browser. The index i counts from 0 and must lie within
// ranking.Best; the heading shows it as i + 1.
void ShowWhyEntry(Console& con, const ProgramState& st, const Ranking& ranking, std::size_t i) {
  const RankedTimetable& e = ranking.Best[i];
  RestoreTextMode(con);
  ShowRatingReasons(con,
                    "*** WHY " + RankedHeading(i + 1, RankedOutOf(ranking), e.Rating, TiedWith(ranking, i)) + " ***",
                    RatingReasonLines(st.Classes, st.Prefs, ScheduleRecord(e.Sections)));
}

// The counts of a ranking once it is done; the timetables go on a line of
// their own when both counts do not fit on one (a large term's do not).
void WriteFound(Console& con, const Ranking& ranking) {
  const std::string schedules = "Compatible schedules found: " + GroupedCount(ranking.Schedules);
  const std::string timetables = "(" + TimetableCount(ranking) + ")";
  // The joined line must stay shorter than the window. At width 80, texts of 45 and 33 characters
  // make 79 with the blank and share a line; 46 and 33 make 80 and are split.
  if (schedules.size() + 1 + timetables.size() < static_cast<std::size_t>(con.Screen().WindowWidth())) {
    con.WriteLine(schedules + " " + timetables);
  } else {
    con.WriteLine(schedules);
    con.WriteLine(timetables);
  }
}

}  // namespace

bool RankInto(Console& con, const ProgramState& st, Ranking& ranking, ScheduleList& best, std::size_t k,
              bool showProgress, const FilteredTable* filtered) {
  RankingProgress progress;
  const StopCheck escape = StopOnEsc(con);
  const int row = con.CursorRow();
  const auto started = std::chrono::steady_clock::now();
  auto shownAt = started;
  bool shown = false;
  // The ranking calls this again and again while it works, so drawing progress and polling the
  // keyboard share one callback. It refers to locals of this function and must not outlive the
  // call.
  const StopCheck stop = [&] {
    const auto now = std::chrono::steady_clock::now();
    // Both times must have passed: shownAt begins at the start, so the first line comes after 1 s
    // and later ones at least 500 ms apart.
    if (showProgress && now - started >= kProgressAfter && now - shownAt >= kProgressEvery) {
      shownAt = now;
      shown = true;
      std::string line = "Schedules rated so far: " + GroupedCount(BigCount(progress.Rated));
      // Before anything is rated there is no best rating to show.
      if (progress.Rated > 0) line += ", the best " + SignedRating(progress.Best);
      con.MoveCursor(1, row);
      con.Write(ProgressLine(line));
      // Below it, once the bounded walk has begun, what is proven so far
      // (on two lines where one is too narrow).
      if (progress.Rated > 0 && progress.Bounded) {
        // Once the walk is done, its best is proven and the count runs.
        const std::string proven = progress.Counting ? "the best " + SignedRating(progress.Best) + " is proven;"
                                                     : UnprovenNote(progress.Best, true, progress.Bound) + ";";
        const std::string still =
            progress.Counting ? "counting the schedules ([ESC] keeps it)" : "still proving ([ESC] keeps it)";
        con.MoveCursor(1, row + 1);
        // 79 columns must hold both parts and a blank. The "still proving" text has 30 characters,
        // so it shares the line with a proven part of up to 48; the counting text has 39 and
        // leaves room for 39.
        if (proven.size() + 1 + still.size() <= 79) {
          con.Write(ProgressLine(proven + " " + still));
        } else {
          con.Write(ProgressLine(proven));
          con.MoveCursor(1, row + 2);
          con.Write(ProgressLine(still));
        }
      }
      // Back to the starting line, so the next drawing and the clean-up begin from the same place.
      con.MoveCursor(1, row);
      con.Flush();
    }
    // The escape check limits its own keyboard polls, so it may be called at every poll of the
    // ranking.
    return escape();
  };
  // A ranking for more of the same takes the counts it already has.
  const Ranking* counted = ranking.Best.empty() || ranking.Stopped ? nullptr : &ranking;
  constexpr RankingWalk walk = RankingWalk::Fastest;
  Ranking fresh = filtered ? RankFiltered(*filtered, st.Prefs, k, stop, walk, &progress, counted)
                           : RankTimetables(st.Classes, st.Prefs, k, stop, walk, &progress, counted);
  // Nothing is blanked unless progress was drawn. All three rows it may have used are cleared,
  // from the bottom up, and the cursor ends where it stood at the start.
  if (shown) {
    for (const int r : {row + 2, row + 1, row}) {
      con.MoveCursor(1, r);
      con.Write(std::string(79, ' '));
    }
    con.MoveCursor(1, row);
  }
  // With entries already at hand, a stopped attempt is thrown away, and both ranking and best stay
  // as they were. A first ranking that is stopped is stored below with what it found, though the
  // result is still false.
  if (fresh.Stopped && !ranking.Best.empty()) return false;
  ranking = std::move(fresh);
  // The list is filled from the ranking just stored, so this must follow the move. References into
  // the former ranking.Best are no longer valid here.
  ListRanked(ranking, st.Classes.ClassCount(), best);
  return !ranking.Stopped;
}

void ExplainNoSchedules(Console& con, const ProgramState& st) {
  // Esc stops the look for the cause, as it stops the search.
  const StopCheck stop = StopOnEsc(con);
  // The outcome may hold clashing pairs, a larger clashing set, links, or none of these. Pairs are
  // told before a set, and with nothing to tell the function returns without advice.
  const Infeasibility why = ExplainInfeasibility(st.Classes, stop);
  if (why.Stopped) {
    con.WriteLine("(the look for the clashing classes was stopped by the user)");
    return;
  }
  // Links that leave no way out, unless a clashing set names its classes.
  const bool links = !why.Links.empty() && why.ClashingSet.empty();
  if (!why.ClashingPairs.empty()) {
    con.WriteLine("These compulsory classes always clash with each other:");
    // At most kMaxPairLines pairs are listed and the rest counted: 6 pairs give 4 lines and "...
    // and 2 more pairs".
    for (std::size_t i = 0; i < why.ClashingPairs.size() && i < kMaxPairLines; ++i) {
      const auto [a, b] = why.ClashingPairs[i];
      con.WriteLine("  " + ClassName(st.Classes, a) + " and " + ClassName(st.Classes, b));
    }
    if (why.ClashingPairs.size() > kMaxPairLines)
      con.WriteLine("  ... and " + std::to_string(why.ClashingPairs.size() - kMaxPairLines) + " more pairs");
  } else if (!why.ClashingSet.empty()) {
    con.WriteLine("These compulsory classes cannot all be taken together:");
    std::string line = " ";
    for (std::size_t i = 0; i < why.ClashingSet.size(); ++i) {
      std::string item = " " + ClassName(st.Classes, why.ClashingSet[i]) + (i + 1 < why.ClashingSet.size() ? "," : "");
      // Wraps before column 80 and between names, so a name with its comma is not split. The line
      // restarts with one blank and each item brings its own, which indents the names by two.
      if (line.size() + item.size() > 79) {
        con.WriteLine(line);
        line = " ";
      }
      line += item;
    }
    con.WriteLine(line);
    for (std::size_t i = 0; i < why.Links.size() && i < kMaxPairLines; ++i) con.WriteLine("  " + why.Links[i]);
  } else if (!links) {
    return;
  }
  if (links) {
    con.WriteLine("These sections go only with sections that cannot be taken with them:");
    for (std::size_t i = 0; i < why.Links.size() && i < kMaxPairLines; ++i) con.WriteLine("  " + why.Links[i]);
    if (why.Links.size() > kMaxPairLines)
      con.WriteLine("  ... and " + std::to_string(why.Links.size() - kMaxPairLines) + " more sections");
    // With no pairs the links are the whole cause, so the advice is about links. With pairs as
    // well, the general advice at the end applies.
    if (why.ClashingPairs.empty()) {
      con.WriteLine("Change their links or make one of their classes optional.");
      return;
    }
  }
  con.WriteLine("Make one of them optional or give it another section.");
}

void FindSchedulesOnce(Console& con, const ProgramState& st, ScheduleList& list, std::uint64_t& count) {
  // A search that found nothing leaves the list empty, so the next call searches again.
  if (!list.empty()) return;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, st.Classes, st.Prefs, list);
  // Past the list's bound the count is all of them, and the browser goes on
  // to those beyond the list; a count past 64 bits stops at the largest.
  count = !outcome.AllFound ? outcome.Found : outcome.AllFound->FitsIn64() ? outcome.AllFound->Low64() : UINT64_MAX;
  // A list cut at its limit does not count as incomplete once all schedules have been counted; a
  // stopped search does.
  list.SetIncomplete(outcome.Stopped || (outcome.LimitReached && !outcome.AllFound));
  // The explanation checks the classes on its own, so it holds also after
  // a search the user stopped.
  if (count == 0 && !outcome.TooLarge) ExplainNoSchedules(con, st);
  PressAnyKey(con);
}

// Does not look at ranking.Best: the caller checks first that it is empty, or a stopped ranking
// with usable entries would be reported as having rated nothing.
bool SayRankingRefusedOrStopped(Console& con, const Ranking& ranking) {
  if (ranking.TooLarge) {
    con.WriteLine(ranking.Refusal);
  } else if (ranking.Stopped) {
    con.WriteLine("The search was stopped before a schedule was rated.");
  } else {
    return false;
  }
  return true;
}

bool RankOrSayWhyNot(Console& con, const ProgramState& st, ScheduleList& best, Ranking& ranking, bool explain) {
  // Starting from an empty ranking means that no earlier counts are reused and that Esc cannot
  // bring earlier entries back.
  ranking = Ranking{};
  con.WriteLine("Ranking every compatible schedule ([ESC] stops)");
  con.Flush();
  RankInto(con, st, ranking, best, RankedOnScreen, true);
  // Judged by the entries and not by RankInto's result, which is false for a stopped ranking even
  // when it holds schedules worth showing.
  if (!ranking.Best.empty()) return true;
  if (!SayRankingRefusedOrStopped(con, ranking)) {
    con.WriteLine("No compatible schedules found! :(");
    if (explain) ExplainNoSchedules(con, st);
  }
  PressAnyKey(con);
  return false;
}

void BestScheduleOperation(Console& con, ProgramState& st, ScheduleList& best, Ranking& ranking) {
  RankingFilterState filters;
  // A ranking of filtered schedules lasts for this request only.
  struct DropFiltered {
    RankingFilterState& filters;
    Ranking& ranking;
    ScheduleList& best;
    int classCount;
    ~DropFiltered() {
      if (!filters.Active()) return;
      ranking = Ranking{};
      best.Reset(classCount);
    }
  } drop{filters, ranking, best, st.Classes.ClassCount()};

  con.ClearWindow();
  // A ranking kept from before skips the counts and the filter prompt and goes straight to the
  // reasons.
  if (best.empty() || ranking.Best.empty()) {
    if (!RankOrSayWhyNot(con, st, best, ranking, true)) return;
    if (ranking.Stopped) {
      con.WriteLine("Search stopped by the user: the ranking holds the best of the schedules seen.");
      if (ranking.Bounded) con.WriteLine(UnprovenNote(ranking.Best.front().Rating, true, ranking.Bound) + ".");
    } else {
      WriteFound(con, ranking);
    }
    con.WriteLine();
    con.WriteLine(kFiltersHint);
    if (UpperCaseChar(static_cast<char>(WaitForAnyKey(con).Char)) == 'F')
      EditRankingFilters(con, st, filters, ranking, best);
  }
  ShowWhyBest(con, st, ranking);

  const Destination output = st.Display.Output;
  con.ClearWindow();
  const bool onScreen = output == Destination::Screen;
  std::size_t howMany = RankedOnScreenLimit(ranking);
  if (!onScreen) {
    // A stopped ranking cannot grow, so the answer is held to the entries it has; a finished one
    // offers its full number of timetables, up to MostRankedWritten.
    howMany = ranking.Stopped ? std::min(AskHowManyToWrite(con, BigCount(ranking.Best.size()), MostRankedWritten),
                                         ranking.Best.size())
                              : AskHowManyToWrite(con, ranking.Timetables, MostRankedWritten);
    if (howMany == 0) return RestoreTextMode(con);  // Esc: nothing written
  }
  // Looked up at each call, so a ranking made after the filters were edited uses the filters of
  // that moment; null ranks without filters.
  auto filtered = [&] { return filters.Filtered ? &*filters.Filtered : nullptr; };
  RankedBrowsingHooks hooks;
  // Asks for at least twice the present entries, so paging on does not rank again for each page:
  // with 10 held and 11 needed it ranks 20, with 50 needed it ranks 50. Esc gives false and leaves
  // the entries already shown in place.
  hooks.extend = [&](std::size_t needed) {
    if (ranking.Stopped) return false;
    ShowStatusLine(con, "Ranking more of the best ([ESC] stops)");
    con.Flush();
    return RankInto(con, st, ranking, best, std::max(needed, 2 * ranking.Best.size()), false, filtered());
  };
  hooks.reasons = [&](std::size_t i) { ShowWhyEntry(con, st, ranking, i); };
  hooks.filters = [&] { return EditRankingFilters(con, st, filters, ranking, best); };
  hooks.notes = [&] { return FilterLines(DescribeFilters(filters.Filters)); };
  // A file or printer gets its entries in one go, so they are ranked before the output is opened.
  // If 500 are wanted, 10 are held and Esc stops the ranking, those 10 are written.
  if (!onScreen && howMany > ranking.Best.size()) {
    con.WriteLine("Ranking the best " + GroupedCount(BigCount(howMany)) + "...");
    con.Flush();
    if (!RankInto(con, st, ranking, best, howMany, true, filtered())) howMany = std::min(howMany, ranking.Best.size());
  }
  con.ClearWindow();
  const auto out = OpenOutput(con, st, output);
  if (!out) {
    RestoreTextMode(con);
    return;
  }
  // The hooks refer to locals of this function, so they are good for the length of this call.
  WriteRanking(con, st, *out, ranking, howMany, st.Display.Mode, output, hooks);
}
