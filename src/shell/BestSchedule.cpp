#include "shell/BestSchedule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "console/Helpers.h"
#include "enumeration/Infeasibility.h"
#include "enumeration/Rating.h"
#include "output/Browser.h"
#include "shell/ConsoleSearch.h"

namespace {

constexpr std::size_t kMaxPairLines = 4;

std::string ClassName(const ClassTable& table, int k) {
  const std::string& code = table.Class(k).CourseCode;
  return (code.empty() ? "class" : code) + " (#" + std::to_string(k) + ")";
}

std::string Signed(double v, int decimals = 2) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.*f", decimals, std::fabs(v) < 5e-7 ? 0.0 : v);
  return buf;
}

std::string Fixed(double v, int width, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

std::string PadRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

void ShowWhyFirst(Console& con, const ProgramState& st, const ScheduleList& best, bool incomplete) {
  const ScheduleRater rater(st.Classes, st.Prefs);
  const RatingBreakdown why = rater.Explain(best[0]);
  con.ClearWindow();
  con.WriteLine("*** BEST POSSIBLE SCHEDULE ***");
  con.WriteLine();
  con.WriteLine("Schedules rated: " + std::to_string(best.size()) +
                (incomplete ? " (only those found before the search stopped)" : ""));
  con.WriteLine("Rating of the best schedule: " + Signed(why.Total));
  con.WriteLine();
  con.WriteLine(PadRight("Preference", 34) + "  Weight   Measure   Contribution");
  for (std::size_t i = 0; i < RatingTermCount; ++i) {
    if (why.Weight[i] == 0) continue;
    con.WriteLine(PadRight(RatingTermName(static_cast<RatingTerm>(i)), 34) + Fixed(why.Weight[i], 8, 2) +
                  Fixed(why.Measure[i], 10, 2) + "   " + PadLeft(Signed(why.Contribution[i]), 12));
  }
  con.WriteLine(PadRight("", 34) + "                     ------------");
  con.WriteLine(PadRight("Rating", 34) + "                     " + PadLeft(Signed(why.Total), 12));
  con.WriteLine();
  con.WriteLine("Preferences rated 5 (neutral) have no effect and are not listed.");
  PressAnyKey(con);
}

}  // namespace

void ExplainNoSchedules(Console& con, const ProgramState& st) {
  // Esc stops the look for the cause, as it stops the search.
  auto last = std::chrono::steady_clock::now();
  const StopCheck stop = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(25)) return false;
    last = now;
    con.Flush();
    while (con.KeyAvailable())
      if (con.ReadBiosKey() == Key::Esc) return true;
    return false;
  };
  const Infeasibility why = ExplainInfeasibility(st.Classes, std::min<int>(st.Prefs.LastDay, 6), stop);
  if (why.Stopped) {
    con.WriteLine("(the look for the clashing classes was stopped by the user)");
    return;
  }
  if (!why.ClashingPairs.empty()) {
    con.WriteLine("These compulsory classes always clash with each other:");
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
      if (line.size() + item.size() > 79) {
        con.WriteLine(line);
        line = " ";
      }
      line += item;
    }
    con.WriteLine(line);
  } else {
    return;
  }
  con.WriteLine("Make one of them optional or give it another section.");
}

void FindSchedulesOnce(Console& con, const ProgramState& st, ScheduleList& list, std::uint64_t& count) {
  if (!list.empty()) return;
  const EnumerationOutcome outcome = FindCompatibleSchedules(con, st.Classes, st.Prefs, list);
  count = outcome.Found;
  list.SetIncomplete(outcome.Stopped || outcome.LimitReached);
  // The explanation checks the classes on its own, so it holds also after
  // a search the user stopped.
  if (count == 0 && !outcome.TooLarge) ExplainNoSchedules(con, st);
  PressAnyKey(con);
}

void BestScheduleOperation(Console& con, ProgramState& st, ScheduleList& all, std::uint64_t& count,
                           ScheduleList& best) {
  con.ClearWindow();
  if (all.empty()) best.Reset(st.Classes.ClassCount());
  FindSchedulesOnce(con, st, all, count);
  if (count == 0 || all.empty()) return;
  if (best.size() != all.size()) best = RankSchedules(st.Classes, st.Prefs, all);
  ShowWhyFirst(con, st, best, all.Incomplete());
  BrowseSchedules(con, st, best, best.size(), st.Display.Mode, st.Display.Output);
}
