/*
 * Writes ranked timetables one after another to the screen, a file or the printer, and builds the
 * headings and count lines around them. WriteRanking drives the run: it announces the output,
 * writes the head lines when not on the screen, lets RankedBrowsing::One write the entries and
 * asks extend for more when the ranked ones run out. RankedBrowsing keeps the last key pressed, so
 * Esc inside an entry also ends the loop outside it. AskHowManyToWrite gives a count already
 * capped to what is available and to a limit.
 */
#include "output/RankedBrowser.h"

#include <algorithm>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "output/Browser.h"
#include "output/ScheduleFormats.h"
#include "output/RatingReasons.h"

namespace {

constexpr std::size_t DefaultHowMany = 10;

// Three items give "01, 02 or 03", two give "01 or 02", and a single one stands alone.
std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += i + 1 == items.size() ? " or " : ", ";
    s += items[i];
  }
  return s;
}

// WriteRanking fills this by position, so the order of the fields matters; key keeps its default.
struct RankedBrowsing {
  Console& con;
  ProgramState& st;
  OutputDestination& out;
  Ranking& ranking;
  OutputMode mode;
  int rows;
  const ShowReasons& reasons;
  // Starts as a blank and stays so off the screen, where Ask is not called, so Esc cannot end such
  // a run.
  std::uint8_t key = ' ';

  bool OnScreen() const { return out.IsScreen(); }

  void Ask(const char* text) {
    ShowStatusLine(con, text);
    key = ReadBiosKey(con).Char;
  }

  void Heading(std::size_t i) {
    const RankedTimetable& e = ranking.Best[i];
    out.WriteLine(RankedHeading(i + 1, RankedOutOf(ranking), e.Rating, TiedWith(ranking, i)));
  }

  void Also(std::size_t i) {
    for (const std::string& line : AlsoLines(st.Classes, ranking.Best[i])) out.WriteLine(line);
  }

  // One entry; on the screen W shows its reasons and then the entry again.
  void One(std::size_t i) {
    for (;;) {
      const ScheduleRecord schedule(ranking.Best[i].Sections);
      if (OnScreen()) con.ClearWindow();
      Heading(i);
      if (mode == OutputMode::Graphic) {
        WriteTimetable(out, schedule, st.Classes, st.Prefs, st.Display, rows);
        Also(i);
      } else {
        WriteScheduleList(out, schedule, st.Classes);
        Also(i);
        if (mode == OutputMode::Both) {
          // A file or print job gets the list and the timetable straight after each other; the
          // screen pauses in between.
          if (OnScreen()) {
            Ask("Press any key to see graphical schedule. [ESC] to end.");
            con.ClearWindow();
          }
          // Esc at the pause skips the timetable and, still held in key, ends the entry below.
          if (key != Key::Esc.Char) {
            Heading(i);
            WriteTimetable(out, schedule, st.Classes, st.Prefs, st.Display, rows);
          }
        }
      }
      if (!OnScreen() || key == Key::Esc.Char) return;
      Ask("Any key: next. [W] why this rating. [ESC] to end.");
      // W goes round the loop to draw the entry again after its reasons. Another key returns, with
      // Esc left in key for WriteRanking to see.
      if (UpperCaseChar(static_cast<char>(key)) != 'W') return;
      reasons(i);
      if (mode == OutputMode::Graphic) {
        con.SetTextMode(st.Display.ScreenMode);
        HideCursor(con);
      }
    }
  }
};

}  // namespace

std::string GroupedCount(const BigCount& n) {
  const std::string digits = n.ToString();
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits still to come are a multiple of three: in 1234567 before i = 1
    // (6 left) and i = 4 (3 left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

BigCount RankedOutOf(const Ranking& ranking) {
  // A stopped search has rated just a part, so the number rated stands as the total.
  return ranking.Stopped ? BigCount(ranking.Rated) : ranking.Timetables;
}

// tiedWith counts from 1, as TiedWith returns it; 0 leaves the tie out.
std::string RankedHeading(std::size_t number, const BigCount& of, double rating, std::size_t tiedWith) {
  std::string h = "BEST #" + PadLeft(std::to_string(number), 2) + " OF " + PadLeft(GroupedCount(of), 2) +
                  " : rating " + SignedRating(rating);
  if (tiedWith != 0) h += ", tie with #" + std::to_string(tiedWith);
  return h;
}

namespace {

// The singular is for exactly 1, so 0 takes the plural.
std::string Plural(const BigCount& n, const char* one, const char* many) {
  return GroupedCount(n) + " " + (n == BigCount(1) ? one : many);
}

std::string CompatibleCount(const Ranking& ranking) {
  return Plural(ranking.Schedules, "compatible schedule", "compatible schedules");
}

}  // namespace

std::string TimetableCount(const Ranking& ranking) {
  return Plural(ranking.Timetables, "distinct timetable", "distinct timetables");
}

std::string RankingCountLine(const Ranking& ranking) {
  if (ranking.Stopped) return Plural(BigCount(ranking.Rated), "schedule", "schedules") + " rated before the search was stopped";
  return TimetableCount(ranking) + " of " + CompatibleCount(ranking);
}

std::vector<std::string> RankingHeadLines(const Ranking& ranking) {
  const std::string head = "RANKING: ";
  const std::string line = head + RankingCountLine(ranking);
  // A line too long for the paper breaks before "of", indented by the 9 characters of "RANKING: ".
  // A stopped ranking's line has no such break and stays whole.
  if (line.size() <= static_cast<std::size_t>(PaperColumns) || ranking.Stopped) return {line};
  return {head + TimetableCount(ranking), std::string(head.size(), ' ') + "of " + CompatibleCount(ranking)};
}

// Alternatives runs parallel to table.Classes, and its values index that class's Sections from 0.
// A class without alternatives gives no line.
std::vector<std::string> AlsoLines(const ClassTable& table, const RankedTimetable& entry) {
  std::vector<std::string> lines;
  for (std::size_t c = 0; c < entry.Alternatives.size(); ++c) {
    if (entry.Alternatives[c].empty()) continue;
    const ClassRecord& cls = table.Classes[c];
    std::vector<std::string> numbers;
    for (std::uint16_t s : entry.Alternatives[c]) numbers.push_back(cls.Sections[s].SectionNumber);
    lines.push_back("  also: " + cls.CourseCode + " section " + Join(numbers));
  }
  return lines;
}

// Gives the number, from 1, of the first entry with the same rating, or 0 when the entry before i
// is rated differently. For ratings 9, 7, 7, 7 and i = 3, first goes from 2 to 1 and the result is
// 2. Equal ratings must stand next to each other in Best.
std::size_t TiedWith(const Ranking& ranking, std::size_t i) {
  if (i == 0 || ranking.Best[i - 1].Rating != ranking.Best[i].Rating) return 0;
  std::size_t first = i - 1;
  while (first > 0 && ranking.Best[first - 1].Rating == ranking.Best[i].Rating) --first;
  return first + 1;
}

void ListRanked(const Ranking& ranking, int classCount, ScheduleList& list) {
  list.Reset(classCount);
  for (const RankedTimetable& e : ranking.Best) list.Append(ScheduleRecord(e.Sections));
}

void WriteRanking(Console& con, ProgramState& st, OutputDestination& out, Ranking& ranking, std::size_t howMany,
                  OutputMode mode, Destination output, const ExtendRanking& extend, const ShowReasons& reasons) {
  AnnounceOutput(con, out, mode, output, st.Display.ScreenMode);
  RankedBrowsing b{con, st, out, ranking, mode, out.IsScreen() ? con.Screen().Rows() : PaperRows, reasons};
  if (!out.IsScreen()) {
    for (const std::string& line : RankingHeadLines(ranking)) out.WriteLine(line);
    out.WriteLine();
  }
  for (std::size_t i = 0; i < howMany && b.key != Key::Esc.Char && !out.Failed(); ++i) {
    // A break or a termination request ends the run here, between schedules;
    // the unwinding removes the unfinished file.
    con.CheckInterrupt();
    // Past the ranked entries extend is asked for one more: with ten ranked, i = 10 calls
    // extend(11). The size is tested again because a true answer alone does not show that Best has
    // grown. An empty extend ends the run.
    if (i >= ranking.Best.size() && !(extend && extend(i + 1) && i < ranking.Best.size())) break;
    b.One(i);
  }
  // Reached after Esc or an early end as well, so what was written up to then is still finished.
  FinishOutput(con, out);
}

std::size_t AskHowManyToWrite(Console& con, const BigCount& available, std::size_t limit) {
  // Compared as BigCount and narrowed only when below limit, so a huge count cannot wrap. With a
  // limit of 100, 7 available gives 7 and 5,000 gives 100.
  const std::size_t all =
      available.FitsIn64() && available < BigCount(limit) ? static_cast<std::size_t>(available.Low64()) : limit;
  for (;;) {
    con.Write("How many of the best to write (A for all " + GroupedCount(available) + ") : ");
    const std::string text = UpperCase(EditField(con, std::to_string(std::min(DefaultHowMany, all)), 9, FieldKind::UpperText));
    con.WriteLine();
    // For a blank field find_last_not_of returns npos, and npos + 1 wraps to 0, so trimmed is
    // empty and the default is taken.
    const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    if (trimmed.empty()) return std::min(DefaultHowMany, all);
    if (trimmed == "A") {
      // The note below is for a limit that cuts something off, not for one that equals what is
      // available.
      if (all < limit || available == BigCount(limit)) return all;
      con.WriteLine("Only the best " + GroupedCount(limit) + " are written.");
      return all;
    }
    // A number above what can be written is lowered to it; 0 or other text asks again.
    if (const auto n = ReadWholeInteger(trimmed); n && *n >= 1) return std::min(static_cast<std::size_t>(*n), all);
    con.WriteLine("Type a number from 1 on, or A for all.");
  }
}
