#include "screens/output/Browser.h"

#include <chrono>
#include <string>

#include "console/Helpers.h"
#include "screens/output/OpenOutput.h"
#include "formats/OutsideTheGrid.h"
#include "formats/ScheduleFormats.h"

namespace {

struct Browsing {
  Console& con;
  ProgramState& st;
  OutputDestination& out;
  std::uint64_t count;
  OutputMode mode;
  int rows;
  std::uint8_t key = ' ';
  ScheduleWriter writer{st.Classes};

  bool OnScreen() const { return out.IsScreen(); }

  // Shows a prompt on the status line and waits for the key that answers it.
  void AskOnStatusLine(const char* text) {
    ShowStatusLine(con, text);
    key = ReadBiosKey(con).Char;
  }

  void Timetable(ScheduleRecord schedule) {
    writer.Timetable(out, schedule, st.Prefs, st.Display, rows);
    for (const std::string& line : NoSetTimesLines(schedule, st.Classes)) out.WriteLine(line);
  }

  void One(std::uint64_t n, ScheduleRecord schedule) {
    if (OnScreen()) con.ClearWindow();
    writer.Heading(out, n, count);
    if (mode == OutputMode::Graphic) {
      Timetable(schedule);
    } else {
      writer.List(out, schedule, st.Prefs);
      if (mode == OutputMode::Both) {
        if (OnScreen()) {
          AskOnStatusLine("Press any key to see graphical schedule. [ESC] to end.");
          con.ClearWindow();
        }
        if (key != Key::Esc.Char) {
          writer.Heading(out, n, count);
          Timetable(schedule);
        }
      }
    }
    if (OnScreen() && key != Key::Esc.Char) AskOnStatusLine("Press any key to continue list. [ESC] to end.");
  }
};

}  // namespace

bool EscWatch::Pressed() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(25)) return false;
  last_ = now;
  while (con_.KeyAvailable())
    if (con_.ReadBiosKey().Char == Key::Esc.Char) return true;
  return false;
}

bool StopOutputOnEsc(Console& con, OutputDestination& out, Destination output, EscWatch& esc) {
  if (out.IsScreen() || !esc.Pressed()) return false;
  out.Abandon();
  RestoreTextMode(con);
  con.WriteLine(output == Destination::Printer ? "Printing stopped: nothing was sent to the printer."
                                               : "Writing stopped: the file was not written; an earlier one is as it was.");
  PressAnyKey(con);
  return true;
}

void AnnounceOutput(Console& con, OutputDestination& out, OutputMode mode, Destination output, VideoMode screenMode) {
  if (out.IsScreen()) {
    if (mode == OutputMode::Graphic) {
      con.SetTextMode(screenMode);
      HideCursor(con);
    }
  } else if (output == Destination::Printer) {
    con.WriteLine("Printing...");
  } else if (output == Destination::File) {
    con.WriteLine("Creating file...");
  }
  con.Flush();
}

void RestoreTextMode(Console& con) {
  con.SetTextMode(VideoMode::Color80x25);
  HideCursor(con);
}


void BrowseSchedules(Console& con, ProgramState& st, const ScheduleList& list, std::uint64_t count, OutputMode mode,
                     Destination output) {
  con.ClearWindow();
  const auto out = OpenOutput(con, st, output);
  if (!out) {
    RestoreTextMode(con);
    return;
  }
  WriteSchedules(con, st, *out, list, count, mode, output);
}

void WriteSchedules(Console& con, ProgramState& st, OutputDestination& out, const ScheduleList& list,
                    std::uint64_t count, OutputMode mode, Destination output) {
  AnnounceOutput(con, out, mode, output, st.Display.ScreenMode);

  Browsing b{con, st, out, count, mode, out.IsScreen() ? con.Screen().Rows() : PaperRows};
  EscWatch esc(con);
  for (std::size_t i = 0; i < list.size() && b.key != Key::Esc.Char && !out.Failed(); ++i) {
    // A file or a print job takes no keys but Esc, looked for now and then
    // between schedules; a break or a termination request is seen there too
    // and ends the run, the unwinding removing the unfinished file.
    con.CheckInterrupt();
    if (StopOutputOnEsc(con, out, output, esc)) return;
    b.One(i + 1, list[i]);
  }

  FinishOutput(con, out);
}

void FinishOutput(Console& con, OutputDestination& out) {
  Result<> finished = out.Finish();
  if (finished && out.Failed()) finished = out.State();
  RestoreTextMode(con);
  if (finished) return;
  const std::string& reason = finished.Reason();
  con.WriteLine("** ERROR ** : " + (reason.empty() ? std::string("The output could not be completed.") : reason));
  PressAnyKey(con);
}
