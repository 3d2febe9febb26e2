#include "screens/output/RankedBrowser.h"

#include <algorithm>
#include <optional>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "formats/OutsideTheGrid.h"
#include "formats/RankingText.h"
#include "formats/ScheduleFormats.h"
#include "screens/output/Browser.h"
#include "screens/output/RatingReasonsScreen.h"

namespace {

constexpr std::size_t DefaultHowMany = 10;

// One screen of an entry: its text rows under the heading area, and what its
// status line offers.
struct Page {
  std::vector<std::string> Rows;
  RankedPageEnd End = RankedPageEnd::LastPage;
  bool List = false;  // a page of the list rather than of the timetable
};

// The screen rows of a text: one per line, a line wider than the screen
// taking as many rows as it fills; the blank lines at its end are left out.
std::vector<std::string> ScreenRows(const std::string& text, std::size_t width) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.empty()) rows.emplace_back();
    for (std::size_t at = 0; at < line.size(); at += width) rows.emplace_back(line.substr(at, width));
    start = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// An extended key (0, or 0xE0 from the keypad's own keys, and its scan code).
bool Is(BiosKey key, BiosKey extended) { return key.Scan == extended.Scan && (key.Char == 0 || key.Char == 0xE0); }

enum class Move { Next, Back, First, GoTo, Why, Filters, End };

Move MoveOf(BiosKey key) {
  if (key.Char == Key::Esc.Char) return Move::End;
  if (Is(key, Key::PgUp) || Is(key, Key::Up) || key.Char == '-' || key.Char == Key::Backspace.Char) return Move::Back;
  if (Is(key, Key::Home)) return Move::First;
  switch (UpperCaseChar(static_cast<char>(key.Char))) {
    case 'G': return Move::GoTo;
    case 'W': return Move::Why;
    case 'F': return Move::Filters;
    default: return Move::Next;  // PgDn, Down, Enter, Space and every other key
  }
}

struct RankedBrowsing {
  Console& con;
  ProgramState& st;
  OutputDestination& out;
  Ranking& ranking;
  OutputMode mode;
  int rows;

  std::string Heading(std::size_t i) const {
    const RankedTimetable& e = ranking.Best[i];
    return RankedHeading(i + 1, RankedOutOf(ranking), e.Rating, TiedWith(ranking, i));
  }

  void Also(TextOutput& o, std::size_t i) const {
    for (const std::string& line : AlsoLines(st.Classes, ranking.Best[i])) o.WriteLine(line);
  }

  // The list with the equal sections under it.
  void ListPart(TextOutput& o, std::size_t i) const {
    WriteScheduleList(o, ScheduleRecord(ranking.Best[i].Sections), st.Classes, st.Prefs);
    Also(o, i);
  }

  // The timetable, in mode Graphic with the equal sections under it, and
  // what it leaves out.
  void TimetablePart(TextOutput& o, std::size_t i) {
    const ScheduleRecord schedule(ranking.Best[i].Sections);
    WriteTimetable(o, schedule, st.Classes, st.Prefs, st.Display, rows);
    if (mode == OutputMode::Graphic) Also(o, i);
    for (const std::string& line : OutsideTheGridLines(schedule, st.Classes, st.Prefs, st.Display)) o.WriteLine(line);
  }

  // Entry i to a file or the printer, all of it in one go.
  void WriteEntry(std::size_t i) {
    out.WriteLine(Heading(i));
    if (mode == OutputMode::Graphic) {
      TimetablePart(out, i);
      return;
    }
    ListPart(out, i);
    if (mode == OutputMode::Both) {
      out.WriteLine(Heading(i));
      TimetablePart(out, i);
    }
  }

  // The pages of entry i on the screen, headRows rows being kept on each for
  // the heading area. A list is cut between classes (each takes two rows).
  std::vector<Page> Pages(std::size_t i, std::size_t headRows) {
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, rows - 1 - static_cast<int>(headRows)));
    const std::size_t width = static_cast<std::size_t>(con.Screen().WindowWidth());
    std::vector<Page> pages;
    auto add = [&](const StringOutput& text, RankedPageEnd last, bool list) {
      const std::vector<std::string> lines = ScreenRows(text.Text(), width);
      const std::size_t step = list && perPage >= 2 ? perPage - perPage % 2 : perPage;
      for (std::size_t start = 0; start < lines.size() || start == 0; start += step) {
        Page p;
        p.Rows.assign(lines.begin() + static_cast<std::ptrdiff_t>(std::min(start, lines.size())),
                      lines.begin() + static_cast<std::ptrdiff_t>(std::min(start + step, lines.size())));
        p.End = start + step < lines.size() ? RankedPageEnd::More : last;
        p.List = list;
        pages.push_back(std::move(p));
      }
    };
    if (mode != OutputMode::Graphic) {
      StringOutput list;
      ListPart(list, i);
      add(list, mode == OutputMode::Both ? RankedPageEnd::TimetableNext : RankedPageEnd::LastPage, true);
    }
    if (mode != OutputMode::Normal) {
      StringOutput grid;
      TimetablePart(grid, i);
      add(grid, RankedPageEnd::LastPage, false);
    }
    return pages;
  }

  void Draw(const std::vector<std::string>& head, const Page& page) {
    con.ClearWindow();
    int row = 1;
    for (const std::string& line : head) {
      con.MoveCursor(1, row++);
      con.Write(line);
    }
    for (const std::string& line : page.Rows) {
      con.MoveCursor(1, row++);
      con.Write(line);
    }
    ShowStatusLine(con, RankedStatusLine(page.End));
  }

  // "Go to number (1-985): " on the bottom row; the place typed, 0-based,
  // or nothing when the field was left empty or 0.
  std::optional<std::size_t> AskPlace(std::size_t most) {
    ClearStatusLine(con);
    con.MoveCursor(1, rows);
    const BigCount shown = most == SIZE_MAX ? RankedOutOf(ranking) : BigCount(most);
    con.Write("Go to number (1-" + GroupedCount(shown) + "): ");
    const std::string text = EditField(con, "", 9, FieldKind::DigitText);
    ClearStatusLine(con);
    const auto n = ReadWholeInteger(text);
    if (!n || *n < 1) return std::nullopt;
    return std::min(static_cast<std::size_t>(*n), most) - 1;
  }

  // Makes entry i one of those ranked, ranking more when it is not yet;
  // false when the ranking cannot reach it.
  bool Reach(std::size_t i, const ExtendRanking& extend) {
    return i < ranking.Best.size() || (extend && extend(i + 1) && i < ranking.Best.size());
  }

  void Browse(std::size_t howMany, const RankedBrowsingHooks& hooks) {
    std::size_t i = 0, page = 0;
    if (!Reach(0, hooks.extend)) return;
    for (;;) {
      con.CheckInterrupt();
      std::vector<std::string> head{Heading(i)};
      if (hooks.notes)
        for (std::string& line : hooks.notes()) head.push_back(std::move(line));
      const std::vector<Page> pages = Pages(i, head.size());
      page = std::min(page, pages.size() - 1);
      Draw(head, pages[page]);
      const BiosKey key = ReadBiosKey(con);
      switch (MoveOf(key)) {
        case Move::End: return;
        case Move::Next:
          if (page + 1 < pages.size()) {
            ++page;
          } else {
            if (i + 1 >= howMany || !Reach(i + 1, hooks.extend)) return;
            ++i;
            page = 0;
          }
          break;
        case Move::Back:
          if (page > 0) {
            --page;
          } else if (i > 0) {
            --i;
          }
          break;
        case Move::First: i = page = 0; break;
        case Move::GoTo:
          // A place the ranking cannot reach (Esc while it ranks more)
          // leaves the entry on the screen.
          if (const auto place = AskPlace(howMany); place && Reach(*place, hooks.extend)) {
            i = *place;
            page = 0;
          }
          break;
        case Move::Why:
          if (hooks.reasons) hooks.reasons(i);
          AfterAnotherScreen();
          break;
        case Move::Filters:
          if (!hooks.filters) break;
          if (hooks.filters()) {
            howMany = RankedOnScreenLimit(ranking);
            i = page = 0;
          }
          AfterAnotherScreen();
          break;
      }
    }
  }

  // Back in the timetable's text mode after a screen of another kind.
  void AfterAnotherScreen() {
    if (mode == OutputMode::Graphic) {
      con.SetTextMode(st.Display.ScreenMode);
      HideCursor(con);
    }
  }
};

}  // namespace

std::string RankedStatusLine(RankedPageEnd end) {
  switch (end) {
    case RankedPageEnd::More: return "more: PgDn. [PgUp] back. [G] go to #. [F] filters. [W] why. [ESC] to end.";
    case RankedPageEnd::TimetableNext: return "Press any key to see graphical schedule. [ESC] to end.";
    case RankedPageEnd::LastPage: break;
  }
  return "Any key: next. [PgUp] back. [G] go to #. [F] filters. [W] why. [ESC] to end.";
}

std::size_t RankedOnScreenLimit(const Ranking& ranking) {
  if (ranking.Stopped) return ranking.Best.size();
  return ranking.Timetables.FitsIn64() ? static_cast<std::size_t>(ranking.Timetables.Low64()) : SIZE_MAX;
}

void WriteRanking(Console& con, ProgramState& st, OutputDestination& out, Ranking& ranking, std::size_t howMany,
                  OutputMode mode, Destination output, const RankedBrowsingHooks& hooks) {
  AnnounceOutput(con, out, mode, output, st.Display.ScreenMode);
  RankedBrowsing b{con, st, out, ranking, mode, out.IsScreen() ? con.Screen().Rows() : PaperRows};
  if (out.IsScreen()) {
    b.Browse(howMany, hooks);
  } else {
    for (const std::string& line : RankingHeadLines(ranking)) out.WriteLine(line);
    if (hooks.notes)
      for (const std::string& line : hooks.notes()) out.WriteLine(line);
    out.WriteLine();
    std::size_t written = 0;
    EscWatch esc(con);
    for (; written < howMany && written < ranking.Best.size() && !out.Failed(); ++written) {
      // A break or a termination request ends the run here, between schedules;
      // the unwinding removes the unfinished file. Esc drops a file or print
      // output as it does the schedules of "[1]".
      con.CheckInterrupt();
      if (StopOutputOnEsc(con, out, output, esc)) return;
      b.WriteEntry(written);
    }
    FinishOutput(con, out);
    if (out.Failed()) return;
    con.WriteLine(WrittenLine(written, out.FileName()));
    PressAnyKey(con);
    return;
  }
  FinishOutput(con, out);
}

std::string WrittenLine(std::size_t count, const std::string& fileName) {
  const std::string schedules = GroupedCount(BigCount(count)) + (count == 1 ? " schedule" : " schedules");
  return fileName.empty() ? schedules + " sent to the printer." : schedules + " written to " + fileName + ".";
}

std::size_t AskHowManyToWrite(Console& con, const BigCount& available, std::size_t limit) {
  const std::size_t all =
      available.FitsIn64() && available < BigCount(limit) ? static_cast<std::size_t>(available.Low64()) : limit;
  for (;;) {
    const auto typed =
        AskFieldOrEsc(con, "How many of the best to write (A for all " + GroupedCount(available) + ") : ",
                      std::to_string(std::min(DefaultHowMany, all)), 9, FieldKind::UpperText);
    if (!typed) return 0;  // Esc: nothing is written
    const std::string text = UpperCase(*typed);
    const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    if (trimmed.empty()) return std::min(DefaultHowMany, all);
    if (trimmed == "A") {
      if (all < limit || available == BigCount(limit)) return all;
      con.WriteLine("Only the best " + GroupedCount(limit) + " are written.");
      return all;
    }
    if (const auto n = ReadWholeInteger(trimmed); n && *n >= 1) return std::min(static_cast<std::size_t>(*n), all);
    con.WriteLine("Type a number from 1 on, or A for all.");
  }
}
