/*
 * Turns one entry of the ranking into a calendar file through a chain of questions: place, term,
 * time zone, days off and file name. Each question is asked again until its answer is accepted,
 * and Esc gives an empty optional that ends the screen before anything is written. The dialogue's
 * answers live in st.Calendar, from which the questions are filled in when the screen is used
 * again. The order matters: the place may cause a new ranking, and the days off are checked
 * against the term given before them.
 */
#include "shell/CalendarScreen.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "exchange/Calendar.h"
#include "exchange/ClassCsv.h"
#include "screens/output/RankedBrowser.h"
#include "screens/slots/ClassCsvScreens.h"
#include "shell/BestSchedule.h"
#include "storage/TextFile.h"

namespace ch = std::chrono;

namespace {

// A place from 1 to the number of timetables (or of those ranked, when the
// ranking was stopped); the ranking grows to reach it. Nothing on Esc.
std::optional<std::size_t> AskPlace(Console& con, const ProgramState& st, Ranking& ranking, ScheduleList& best) {
  // A stopped ranking offers just the entries it holds. A finished one with 10 entries out of
  // 5,000 timetables offers 1 to 5000, and MostRankedWritten caps longer ones.
  std::size_t most = ranking.Best.size();
  if (!ranking.Stopped && ranking.Timetables.FitsIn64())
    most = static_cast<std::size_t>(std::min<std::uint64_t>(ranking.Timetables.Low64(), MostRankedWritten));
  std::string text = "1";
  for (;;) {
    // Seven digits are enough for the cap of 1,000,000.
    const auto typed = AskFieldOrEsc(con, "Number of the schedule in the ranking: ", text, 7, FieldKind::DigitText);
    if (!typed) return std::nullopt;
    text = *typed;
    const auto n = ReadWholeInteger(text);
    // The lower bound is tested before the cast, since a negative number would turn into a huge
    // unsigned one.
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
    // Stored before it is checked, so a mistyped date comes back in the field to be corrected.
    text = *typed;
    auto date = ParseIsoDate(text);
    if (date) return *date;
    WriteLineWrapped(con, "The day " + date.Reason() + ".");
  }
}

// Both dates are asked again when they make no term together, as either may be the wrong one; each
// field offers what was typed last.
std::optional<Term> AskTerm(Console& con, CalendarAnswers& answers) {
  for (;;) {
    const auto first = AskDate(con, "First day of the term (YYYY-MM-DD): ", answers.FirstDay);
    if (!first) return std::nullopt;
    const auto last = AskDate(con, "Last day of the term  (YYYY-MM-DD): ", answers.LastDay);
    if (!last) return std::nullopt;
    auto term = MakeTerm(*first, *last);
    if (term) return *term;
    WriteLineWrapped(con, "Not a term: " + term.Reason() + ".");
  }
}

// The zone the times are in, first offering the one given before in this
// run, else the machine's. With none known the field is empty and must be
// filled: UTC would put the meetings at the wrong hours.
std::optional<std::string> AskZone(Console& con, CalendarAnswers& answers) {
  // A zone is remembered in answers once CheckZone has accepted it, unlike the dates, which are
  // kept as typed. A refused zone is therefore not offered on the next visit.
  std::string text = answers.Zone.empty() ? LocalZoneName() : answers.Zone;
  if (text.empty()) con.WriteLine("This machine names no time zone: type yours, for example America/Chicago.");
  for (;;) {
    const auto typed = AskFieldOrEsc(con, "Time zone (Area/City): ", text, 32, FieldKind::AnyText);
    if (!typed) return std::nullopt;
    text = std::string(TrimBlanks(*typed));
    if (text.empty()) {
      con.WriteLine("No time zone: name one as Area/City, for example America/Chicago.");
      continue;
    }
    auto zone = CheckZone(text);
    if (zone) return answers.Zone = *zone;
    WriteLineWrapped(con, "Not a time zone: " + zone.Reason() + ".");
  }
}

std::optional<std::vector<Term>> AskDaysOff(Console& con, CalendarAnswers& answers, const Term& term) {
  con.WriteLine("Holidays are left out: a day (2026-11-26) or FIRST..LAST, several with commas.");
  std::string text = answers.DaysOff;
  for (;;) {
    const auto typed = AskFieldOrEsc(con, "Days without classes: ", text, 56, FieldKind::AnyText);
    if (!typed) return std::nullopt;
    text = *typed;
    auto daysOff = ParseDaysOffList(text);
    // Brings a failure to read the list and a day that does not suit the term into one result, so
    // one message serves both. The list is dereferenced just when it was read.
    Result<> inTerm = daysOff ? CheckDaysOff(*daysOff, term) : Result<>(Failure{daysOff.Reason()});
    if (inTerm) {
      // What is remembered is the accepted list written out anew, not the text as typed.
      answers.DaysOff = DaysOffText(*daysOff);
      return *daysOff;
    }
    WriteLineWrapped(con, "Not taken: " + inTerm.Reason() + ".");
  }
}

// The calendar's name: the slot's description, or the classes' codes.
std::string CalendarName(const ProgramState& st) {
  // Without a description, classes that have a code are joined in table order, as in "MATH1,
  // BIO2"; those without one are skipped. If no class has a code, a fixed name is used.
  if (!st.SetDescription.empty()) return st.SetDescription;
  std::string codes;
  for (const ClassRecord& c : st.Classes.Classes)
    if (!c.CourseCode.empty()) codes += (codes.empty() ? "" : ", ") + c.CourseCode;
  return codes.empty() ? "ClassPlan timetable" : codes;
}

}  // namespace

void CalendarScreen(Console& con, ProgramState& st, ScheduleList& best, Ranking& ranking) {
  con.ClearWindow();
  // Passes false for explain, so when nothing fits the screen says so without looking for the
  // clashing classes.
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
  CalendarRequest request;
  const auto term = AskTerm(con, st.Calendar);
  if (!term) return;
  request.Days = *term;
  const auto zone = AskZone(con, st.Calendar);
  if (!zone) return;
  request.Zone = *zone;
  const auto daysOff = AskDaysOff(con, st.Calendar, *term);
  if (!daysOff) return;
  request.DaysOff = *daysOff;
  const auto name = AskFileToWrite(con, st, "SCHEDULE.ICS");
  if (!name) return;

  request.Name = CalendarName(st);
  // Taken after the questions because AskPlace may replace the ranking, which would leave an
  // earlier reference dangling. Places count from 1 and the entries from 0; AskPlace has made sure
  // that the entry exists.
  const RankedTimetable& chosen = ranking.Best[*rank - 1];
  auto cal = MakeCalendar(st.Classes, ScheduleRecord(chosen.Sections), request);
  if (!cal) {
    WriteLineWrapped(con, "Calendar not written: " + cal.Reason() + ".");
  } else if (const Result<> written = WriteTextFile(st.WorkDir / *name, *name, cal->Text); !written) {
    WriteLineWrapped(con, "Calendar not written: " + written.Reason() + ".");
  } else {
    WriteLineWrapped(con, "Calendar written to " + *name + ": " + std::to_string(cal->Events) +
                              (cal->Events == 1 ? " weekly event" : " weekly events") + ", times in " + request.Zone +
                              ".");
    // Sections without set times do not stop the calendar; each is named so that the student knows
    // what is missing from it.
    for (const std::string& section : cal->LeftOut)
      WriteLineWrapped(con, Utf8ToCp437Shown(section + " has no set times and is not in the calendar."));
  }
  PressAnyKey(con);
}
