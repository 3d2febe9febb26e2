/*
 * Asks for a new set of ranking filters, field by field, and ranks the schedules that keep them.
 * Each answer goes through a reader that returns a value or a reason, and a refused answer is
 * asked again. The new filters, their reduced class table and the ranking are built in local
 * objects and moved into the caller's only when the ranking holds a schedule. An unchanged form or
 * an empty ranking therefore leaves the caller's filters and ranking as they were.
 */
#include "shell/FiltersScreen.h"

#include <cstdio>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "formats/RankingText.h"
#include "model/ClockTime.h"
#include "screens/output/Browser.h"
#include "shell/BestSchedule.h"
#include "shell/ConsoleSearch.h"

namespace {

constexpr int kListLength = 32;

// Asks one field until read gives a value; a refused text is said on the
// next line and offered again.
template <typename Read>
auto AskUntilRead(Console& con, const std::string& prompt, std::string text, int length, Read read) {
  for (;;) {
    text = std::string(TrimBlanks(AskField(con, prompt, text, length, FieldKind::UpperText)));
    auto value = read(text);
    // Tests whether read succeeded, not whether the value holds anything: for a blank time
    // ReadTime succeeds with an empty optional, which ends the loop too.
    if (value) return *value;
    WriteLineWrapped(con, value.Reason() + ".");
  }
}

Result<std::optional<ClockTime>> ReadTime(const std::string& text) {
  if (text.empty()) return std::optional<ClockTime>{};
  const auto t = ParseFilterTime(text);
  if (!t) return Failure{t.Reason()};
  return std::optional<ClockTime>{*t};
}

std::string ListText(const std::vector<SectionName>& names) {
  std::string s;
  for (const SectionName& n : names) s += (s.empty() ? "" : ", ") + n.CourseCode + "/" + n.SectionNumber;
  return s;
}

// "CS 101/02, ME 230/L4": each a section of the table.
Result<std::vector<SectionName>> ReadList(const ClassTable& table, const std::string& text) {
  std::vector<SectionName> names;
  std::size_t start = 0;
  // After a last piece without a comma start is one past the size, so the size test must come
  // before substr, which throws there. For "CS 101/02," the comma is at 9 and start becomes 10,
  // the size; the blank rest ends the loop, so a trailing comma is accepted.
  while (start <= text.size() && !TrimBlanks(std::string_view(text).substr(start)).empty()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const auto name = ParseSectionName(text.substr(start, comma - start));
    if (!name) return Failure{name.Reason()};
    // Leaving out just this one section checks its name against the table; the filtered table is
    // dropped and only a failure's reason is used.
    if (const auto found = ApplyFilters(table, {.Excludes = {*name}}); !found) return Failure{found.Reason()};
    names.push_back(*name);
    start = comma + 1;
  }
  return names;
}

std::string UpperFirst(std::string text) {
  if (!text.empty()) text[0] = UpperCaseChar(text[0]);
  return text;
}

}  // namespace

std::string FilterTimeText(ClockTime t) {
  const int m = MinuteIndex(t);
  char text[8];
  // 870 minutes give 14 and 30, so "14:30"; % 100 holds the hour to two digits, which keeps the
  // text within the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d", m / 60 % 100, m % 60);
  return text;
}

bool EditRankingFilters(Console& con, const ProgramState& st, RankingFilterState& state, Ranking& ranking,
                        ScheduleList& best) {
  RestoreTextMode(con);
  con.ClearWindow();
  con.WriteLine("*** FILTERS OF THE RANKING ***");
  con.WriteLine();
  con.WriteLine("Only the schedules that keep every filter are ranked; an empty field filters");
  con.WriteLine("nothing. Sections are named CODE/SECTION, a comma between two.");
  con.WriteLine();
  const ScheduleFilters& now = state.Filters;
  ScheduleFilters next;
  next.FreeDays = AskUntilRead(con, "Days to keep free (such as F or MWF)  : ", FormatDays(now.FreeDays), 11,
                               [](const std::string& t) -> Result<DaySet> {
                                 if (t.empty()) return DaySet{0};
                                 return ParseFilterDays(t);
                               });
  next.NotBefore =
      AskUntilRead(con, "No class before (HH:MM, such as 10:00): ", now.NotBefore ? FilterTimeText(*now.NotBefore) : "",
                   8, ReadTime);
  next.NotAfter = AskUntilRead(
      con, "No class after (HH:MM, such as 17:00) : ", now.NotAfter ? FilterTimeText(*now.NotAfter) : "", 8, ReadTime);
  auto readList = [&](const std::string& t) { return ReadList(st.Classes, t); };
  next.Locks =
      AskUntilRead(con, "Lock sections                         : ", ListText(now.Locks), kListLength, readList);
  next.Excludes =
      AskUntilRead(con, "Leave out sections                    : ", ListText(now.Excludes), kListLength, readList);
  con.WriteLine();
  if (next == now) return false;

  // Stays unset when every field was left empty; RankInto then gets a null pointer instead of a
  // reduced table.
  std::optional<FilteredTable> filtered;
  if (!next.Empty()) {
    Result<FilteredTable> applied = ApplyFilters(st.Classes, next);
    filtered = std::move(*applied);
  }
  con.WriteLine("Ranking the schedules that keep the filters ([ESC] stops)");
  con.Flush();
  // Ranked into new objects, so the caller's ranking and list survive a search that yields
  // nothing.
  Ranking fresh;
  ScheduleList freshBest(st.Classes.ClassCount());
  RankInto(con, st, fresh, freshBest, RankedOnScreen, true, filtered ? &*filtered : nullptr);
  if (fresh.Best.empty()) {
    // The search for the cause runs only when this call returns false; otherwise the empty ranking
    // is already accounted for.
    if (!SayRankingRefusedOrStopped(con, fresh)) {
      con.WriteLine("No schedule keeps them; looking for the filters that leave none ([ESC] stops)");
      con.Flush();
      const FilterExplanation why = ExplainFilters(st.Classes, st.Prefs, next, StopOnEsc(con));
      // An explanation that was stopped or came back without a message falls back to the general
      // sentence.
      WriteLineWrapped(con, why.Stopped || why.Message.empty() ? "No compatible schedule keeps the filters."
                                                               : UpperFirst(why.Message) + ".");
    }
    con.WriteLine("The filters are left as they were.");
    PressAnyKey(con);
    return false;
  }
  ranking = std::move(fresh);
  best = std::move(freshBest);
  state.Filters = std::move(next);
  state.Filtered = std::move(filtered);
  return true;
}
