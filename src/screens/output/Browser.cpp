#include "screens/output/Browser.h"

#include <chrono>
#include <functional>
#include <string>

#include "console/Helpers.h"
#include "formats/OutsideTheGrid.h"
#include "formats/ScheduleFormats.h"
#include "screens/output/OpenOutput.h"
#include "search/Enumeration.h"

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
  con.WriteLine(output == Destination::Printer
                    ? "Printing stopped: nothing was sent to the printer."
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

namespace {

// Hands on the schedules after the first `skip` that the search finds, in
// the order found, to show, until show says stop.
class AfterTheList : public ScheduleSink {
 public:
  AfterTheList(std::uint64_t skip, const std::function<bool(ScheduleRecord)>& show) : skip_(skip), show_(show) {}
  bool Take(ScheduleRecord schedule) override {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    return show_(schedule);
  }
  bool Skipping() const { return skip_ > 0; }

 private:
  std::uint64_t skip_;
  const std::function<bool(ScheduleRecord)>& show_;
};

class NoDots : public SearchProgress {
 public:
  void Tried(const BigCount&) override {}
};

}  // namespace

void WriteSchedules(Console& con, ProgramState& st, OutputDestination& out, const ScheduleList& list,
                    std::uint64_t count, OutputMode mode, Destination output) {
  AnnounceOutput(con, out, mode, output, st.Display.ScreenMode);

  Browsing b{con, st, out, count, mode, out.IsScreen() ? con.Screen().Rows() : PaperRows};
  EscWatch esc(con);
  bool stopped = false;
  std::uint64_t n = 0;
  // Shows the next schedule; false when the browsing ends there.
  const std::function<bool(ScheduleRecord)> show = [&](ScheduleRecord schedule) {
    if (b.key == Key::Esc.Char || out.Failed()) return false;
    // A file or a print job takes no keys but Esc, looked for now and then
    // between schedules; a break or a termination request is seen there too
    // and ends the run, the unwinding removing the unfinished file.
    con.CheckInterrupt();
    if (StopOutputOnEsc(con, out, output, esc)) {
      stopped = true;
      return false;
    }
    b.One(++n, schedule);
    return true;
  };
  for (std::size_t i = 0; i < list.size() && show(list[i]); ++i) {
  }
  // A list that stopped at its bound while the count went on: the search
  // walks again past the schedules of the list to the ones after them.
  if (!stopped && n == list.size() && n < count && b.key != Key::Esc.Char && !out.Failed()) {
    AfterTheList after(list.size(), show);
    NoDots progress;
    // Walking again to the first schedule after the list takes as long as
    // finding the list did: Esc is looked for meanwhile (on the screen too,
    // where no key is otherwise read then) and ends the browsing.
    bool escaped = false;
    const StopCheck stop = [&] {
      con.CheckInterrupt();
      if (!after.Skipping()) return false;
      if (out.IsScreen()) return escaped = escaped || esc.Pressed();
      return stopped = stopped || StopOutputOnEsc(con, out, output, esc);
    };
    FindCompatibleSchedules(st.Classes, st.Prefs, after, progress, stop);
  }
  if (stopped) return;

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
