#include "shell/ProcessingCenter.h"

#include <cstdint>

#include "console/Helpers.h"
#include "model/Schedule.h"
#include "screens/output/Browser.h"
#include "screens/preferences/PreferenceMenu.h"
#include "screens/preferences/SettingsScreen.h"
#include "shell/BestSchedule.h"
#include "shell/CalendarScreen.h"

namespace {

void DrawCenter(Console& con) {
  con.ClearWindow();
  con.WriteLine("*** SCHEDULE PROCESSING CENTER ***");
  con.WriteLine();
  con.WriteLine("[1]. Show all possible compatible schedules.");
  con.WriteLine("[2]. Show best possible schedule.");
  con.WriteLine("[3]. Define schedule characteristics.");
  con.WriteLine("[4]. Settings.");
  con.WriteLine("[0]. Back to main menu.");
  con.WriteLine("[C]. Put a schedule into a calendar file (iCalendar).");
}

}  // namespace

void ProcessingCenter(Console& con, ProgramState& st) {
  if (st.Classes.ClassCount() == 0) {
    con.ClearWindow();
    con.WriteLine("No classes in memory to process.");
    con.WriteLine("Enter new classes or restore a schedule before using this option.");
    PressAnyKey(con);
    return;
  }
  // The lists of one visit; the classes cannot change while the user is
  // here, so the section indices they hold stay valid until they go.
  ScheduleList allSchedules(st.Classes.ClassCount());
  std::uint64_t scheduleCount = 0;
  ScheduleList bestSchedules(st.Classes.ClassCount());
  Ranking ranking;
  for (;;) {
    DrawCenter(con);
    switch (ReadBiosKey(con).Char) {
      case '1': ShowAllSchedules(con, st, allSchedules, st.Display.Mode, st.Display.Output, scheduleCount); break;
      case '2': BestScheduleOperation(con, st, bestSchedules, ranking); break;
      case '3': PreferenceMenu(con, st, bestSchedules); break;
      case '4': SettingsScreen(con, st.Display); break;
      case 'C':
      case 'c': CalendarScreen(con, st, bestSchedules, ranking); break;
      case '0': return;
      default: break;
    }
  }
}

void ShowAllSchedules(Console& con, ProgramState& st, ScheduleList& list, OutputMode mode, Destination output,
                      std::uint64_t& count) {
  con.ClearWindow();
  // A search cut short (memory bound or Esc) keeps what it found; those
  // schedules are browsed like a complete list.
  FindSchedulesOnce(con, st, list, count);
  if (count > 0) BrowseSchedules(con, st, list, count, mode, output);
}
