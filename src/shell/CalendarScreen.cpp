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

std::string Ask(Console& con, std::string_view prompt, const std::string& value, int maxLen, FieldKind kind) {
  con.Write(prompt);
  std::string text = EditField(con, value, maxLen, kind);
  con.WriteLine();
  return text;
}

// A place from 1 to the number of timetables (or of those ranked, when the
// ranking was stopped); the ranking grows to reach it.
std::size_t AskPlace(Console& con, const ProgramState& st, Ranking& ranking, ScheduleList& best) {
  std::size_t most = ranking.Best.size();
  if (!ranking.Stopped && ranking.Timetables.FitsIn64())
    most = static_cast<std::size_t>(std::min<std::uint64_t>(ranking.Timetables.Low64(), MostRankedWritten));
  std::string text = "1";
  for (;;) {
    text = Ask(con, "Number of the schedule in the ranking: ", text, 7, FieldKind::DigitText);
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

ch::year_month_day AskDate(Console& con, std::string_view prompt, std::string& text) {
  for (;;) {
    text = Ask(con, prompt, text, 10, FieldKind::AnyText);
    auto date = ParseIsoDate(text);
    if (date) return *date;
    WriteLineWrapped(con, "The day " + date.Reason() + ".");
  }
}

Term AskTerm(Console& con) {
  std::string firstText, lastText;
  for (;;) {
    const auto first = AskDate(con, "First day of the term (YYYY-MM-DD): ", firstText);
    const auto last = AskDate(con, "Last day of the term  (YYYY-MM-DD): ", lastText);
    auto term = MakeTerm(first, last);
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
  const std::size_t rank = AskPlace(con, st, ranking, best);
  const Term term = AskTerm(con);
  const auto name = AskFileToWrite(con, st, "SCHEDULE.ICS");
  if (!name) return;

  const std::string zone = LocalZoneName();
  const RankedTimetable& chosen = ranking.Best[rank - 1];
  auto cal = MakeCalendar(st.Classes, ScheduleRecord(chosen.Sections), term, zone);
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
