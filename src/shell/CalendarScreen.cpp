#include "shell/CalendarScreen.h"

#include <optional>
#include <string>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "enumeration/Rating.h"
#include "output/Calendar.h"
#include "shell/BestSchedule.h"
#include "slots/ClassCsvFiles.h"
#include "storage/AtomicFile.h"

namespace ch = std::chrono;

namespace {

std::string Ask(Console& con, std::string_view prompt, const std::string& value, int maxLen, FieldKind kind) {
  con.Write(prompt);
  std::string text = EditField(con, value, maxLen, kind);
  con.WriteLine();
  return text;
}

std::size_t AskRank(Console& con, std::size_t ranked) {
  std::string text = "1";
  for (;;) {
    text = Ask(con, "Number of the schedule in the ranking: ", text, 7, FieldKind::DigitText);
    const auto n = ReadWholeInteger(text);
    if (n && *n >= 1 && static_cast<std::size_t>(*n) <= ranked) return static_cast<std::size_t>(*n);
    con.WriteLine("Enter a number from 1 to " + std::to_string(ranked) + ".");
  }
}

ch::year_month_day AskDate(Console& con, std::string_view prompt, std::string& text) {
  for (;;) {
    text = Ask(con, prompt, text, 10, FieldKind::AnyText);
    auto date = ParseIsoDate(text);
    if (date) return *date;
    con.WriteLine("The day " + date.Reason() + ".");
  }
}

Term AskTerm(Console& con) {
  std::string firstText, lastText;
  for (;;) {
    const auto first = AskDate(con, "First day of the term (YYYY-MM-DD): ", firstText);
    const auto last = AskDate(con, "Last day of the term  (YYYY-MM-DD): ", lastText);
    auto term = MakeTerm(first, last);
    if (term) return *term;
    con.WriteLine("Not a term: " + term.Reason() + ".");
  }
}

}  // namespace

void CalendarScreen(Console& con, ProgramState& st, ScheduleList& all, std::uint64_t& count, ScheduleList& best) {
  con.ClearWindow();
  if (all.empty()) best.Reset(st.Classes.ClassCount());
  FindSchedulesOnce(con, st, all, count);
  if (count == 0 || all.empty()) return;
  if (best.size() != all.size()) best = RankSchedules(st.Classes, st.Prefs, all);

  con.ClearWindow();
  con.WriteLine("*** SCHEDULE TO CALENDAR ***");
  con.WriteLine();
  con.WriteLine("Schedules ranked by your preferences: " + std::to_string(best.size()) +
                (all.Incomplete() ? " (only those found before the search stopped)" : "") + ".");
  con.WriteLine("Number 1 is the best, as \"Show best possible schedule\" shows them.");
  con.WriteLine();
  const std::size_t rank = AskRank(con, best.size());
  const Term term = AskTerm(con);
  const auto name = AskFileToWrite(con, st, "SCHEDULE.ICS");
  if (!name) return;

  const std::string zone = LocalZoneName();
  auto cal = MakeCalendar(st.Classes, best[rank - 1], term, zone);
  std::string why;
  if (!cal) {
    con.WriteLine("Calendar not written: " + cal.Reason() + ".");
  } else if (!WriteFileAtomically(st.WorkDir / *name,
                                  std::span(reinterpret_cast<const std::uint8_t*>(cal->Text.data()), cal->Text.size()),
                                  why)) {
    con.WriteLine("Calendar not written: cannot write " + *name + " (" + why + ").");
  } else {
    con.WriteLine("Calendar written to " + *name + ": " + std::to_string(cal->Events) +
                  (cal->Events == 1 ? " weekly event" : " weekly events") + ", times in " +
                  (zone.empty() ? std::string("UTC") : zone) + ".");
  }
  PressAnyKey(con);
}
