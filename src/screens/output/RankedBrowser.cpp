#include "screens/output/RankedBrowser.h"

#include <algorithm>

#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "screens/output/Browser.h"
#include "formats/ScheduleFormats.h"
#include "formats/RankingText.h"
#include "screens/output/RatingReasonsScreen.h"

namespace {

constexpr std::size_t DefaultHowMany = 10;

struct RankedBrowsing {
  Console& con;
  ProgramState& st;
  OutputDestination& out;
  Ranking& ranking;
  OutputMode mode;
  int rows;
  const ShowReasons& reasons;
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
        WriteScheduleList(out, schedule, st.Classes, st.Prefs);
        Also(i);
        if (mode == OutputMode::Both) {
          if (OnScreen()) {
            Ask("Press any key to see graphical schedule. [ESC] to end.");
            con.ClearWindow();
          }
          if (key != Key::Esc.Char) {
            Heading(i);
            WriteTimetable(out, schedule, st.Classes, st.Prefs, st.Display, rows);
          }
        }
      }
      if (!OnScreen() || key == Key::Esc.Char) return;
      Ask("Any key: next. [W] why this rating. [ESC] to end.");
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

void WriteRanking(Console& con, ProgramState& st, OutputDestination& out, Ranking& ranking, std::size_t howMany,
                  OutputMode mode, Destination output, const ExtendRanking& extend, const ShowReasons& reasons) {
  AnnounceOutput(con, out, mode, output, st.Display.ScreenMode);
  RankedBrowsing b{con, st, out, ranking, mode, out.IsScreen() ? con.Screen().Rows() : PaperRows, reasons};
  if (!out.IsScreen()) {
    for (const std::string& line : RankingHeadLines(ranking)) out.WriteLine(line);
    out.WriteLine();
  }
  EscWatch esc(con);
  for (std::size_t i = 0; i < howMany && b.key != Key::Esc.Char && !out.Failed(); ++i) {
    // A break or a termination request ends the run here, between schedules;
    // the unwinding removes the unfinished file. Esc drops a file or print
    // output as it does the schedules of "[1]".
    con.CheckInterrupt();
    if (StopOutputOnEsc(con, out, output, esc)) return;
    if (i >= ranking.Best.size() && !(extend && extend(i + 1) && i < ranking.Best.size())) break;
    b.One(i);
  }
  FinishOutput(con, out);
}

std::size_t AskHowManyToWrite(Console& con, const BigCount& available, std::size_t limit) {
  const std::size_t all =
      available.FitsIn64() && available < BigCount(limit) ? static_cast<std::size_t>(available.Low64()) : limit;
  for (;;) {
    con.Write("How many of the best to write (A for all " + GroupedCount(available) + ") : ");
    const std::string text = UpperCase(EditField(con, std::to_string(std::min(DefaultHowMany, all)), 9, FieldKind::UpperText));
    con.WriteLine();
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
