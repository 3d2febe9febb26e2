#include "shell/CalendarScreen.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "screens/output/RankedBrowser.h"
#include "exchange/Calendar.h"
#include "shell/BestSchedule.h"
#include "screens/slots/ClassCsvScreens.h"
#include "storage/TextFile.h"

namespace ch = std::chrono;

namespace {

// A place from 1 to the number of timetables (or of those ranked, when the
// ranking was stopped); the ranking grows to reach it. Nothing on Esc.
std::optional<std::size_t> AskPlace(Console& con, const ProgramState& st, Ranking& ranking, ScheduleList& best) {
  std::size_t most = ranking.Best.size();
  if (!ranking.Stopped && ranking.Timetables.FitsIn64())
    most = static_cast<std::size_t>(std::min<std::uint64_t>(ranking.Timetables.Low64(), MostRankedWritten));
  std::string text = "1";
  for (;;) {
    const auto typed = AskFieldOrEsc(con, "Number of the schedule in the ranking: ", text, 7, FieldKind::DigitText);
    if (!typed) return std::nullopt;
    text = *typed;
    const auto n = ReadWholeInteger(text);
    if (n && *n >= 1 && static_cast<std::size_t>(*n) <= most) {
      const auto place = static_cast<std::size_t>(*n);
      // A place past those ranked ranks again, showing how far it is.
      if (place <= ranking.Best.size() ||
          (RankInto(con, st, ranking, best, place, true) && place <= ranking.Best.size()))
        return place;
    }
    con.WriteLine("Enter a number from 1 to " + std::to_string(most) + ".");
  }
}

// Nothing on Esc or an empty answer: the student leaves the dialogue rather
// than being asked again and again.
std::optional<ch::year_month_day> AskDate(Console& con, std::string_view prompt, std::string& text) {
  for (;;) {
    const auto typed = AskFieldOrEsc(con, prompt, text, 10, FieldKind::AnyText);
    if (!typed || typed->find_first_not_of(' ') == std::string::npos) return std::nullopt;
    text = *typed;
    auto date = ParseIsoDate(text);
    if (date) return *date;
    WriteLineWrapped(con, "The day " + date.Reason() + ".");
  }
}

std::optional<Term> AskTerm(Console& con) {
  std::string firstText, lastText;
  for (;;) {
    const auto first = AskDate(con, "First day of the term (YYYY-MM-DD): ", firstText);
    if (!first) return std::nullopt;
    const auto last = AskDate(con, "Last day of the term  (YYYY-MM-DD): ", lastText);
    if (!last) return std::nullopt;
    auto term = MakeTerm(*first, *last);
    if (term) return *term;
    WriteLineWrapped(con, "Not a term: " + term.Reason() + ".");
  }
}

}  // namespace

void CalendarScreen(Console& con, ProgramState& st, ScheduleList& best, Ranking& ranking) {
  con.ClearWindow();
  if ((best.empty() || ranking.Best.empty()) && !RankOrSayWhyNot(con, st, best, ranking, false)) return;

  con.ClearWindow();
  con.WriteLine("*** SCHEDULE TO CALENDAR ***");
  con.WriteLine();
  WriteLineWrapped(con, ranking.Stopped
                            ? "The ranking holds the best of the schedules seen before the search was stopped."
                            : "Ranked by your preferences: " + RankingCountLine(ranking) + ".");
  con.WriteLine("Number 1 is the best, as \"Show best possible schedule\" numbers them.");
  con.WriteLine();
  // Esc in any of the questions goes back to the center, writing nothing.
  const auto rank = AskPlace(con, st, ranking, best);
  if (!rank) return;
  const auto term = AskTerm(con);
  if (!term) return;
  const auto name = AskFileToWrite(con, st, "SCHEDULE.ICS");
  if (!name) return;

  const std::string zone = LocalZoneName();
  const RankedTimetable& chosen = ranking.Best[*rank - 1];
  auto cal = MakeCalendar(st.Classes, ScheduleRecord(chosen.Sections), *term, zone);
  if (!cal) {
    WriteLineWrapped(con, "Calendar not written: " + cal.Reason() + ".");
  } else if (const Result<> written = WriteTextFile(st.WorkDir / *name, *name, cal->Text); !written) {
    WriteLineWrapped(con, "Calendar not written: " + written.Reason() + ".");
  } else {
    con.WriteLine("Calendar written to " + *name + ": " + std::to_string(cal->Events) +
                  (cal->Events == 1 ? " weekly event" : " weekly events") + ", times in " +
                  (zone.empty() ? std::string("UTC") : zone) + ".");
  }
  PressAnyKey(con);
}
