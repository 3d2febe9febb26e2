#pragma once
#include <filesystem>
#include <string>

#include "model/ClassTable.h"
#include "model/DisplaySettings.h"
#include "model/Preferences.h"

// The answers the calendar screen was last given, offered again for the
// next calendar of the run.
struct CalendarAnswers {
  std::string FirstDay, LastDay;  // as typed: "2026-09-08"
  std::string Zone;               // empty until given: the machine's is offered
  std::string DaysOff;            // as typed: "2026-11-26..2026-11-27, 2026-10-12"
};

// Everything a run of ClassPlan keeps, handed by reference to the screens.
struct ProgramState {
  ClassTable Classes;
  Preferences Prefs;
  DisplaySettings Display;
  // Set when class data is entered or modified; cleared at start-up and by a
  // slot restore or save.
  bool DataModified = false;
  // Where SCHED.PRF, the slot files and the output files live.
  std::filesystem::path WorkDir = ".";
  // The description of the slot the classes were last restored from or
  // saved to; empty for classes typed or imported since the start.
  std::string SetDescription;
  CalendarAnswers Calendar;
  // A one-line notice for the title screen (for example an unreadable
  // preferences file); empty when there is nothing to say.
  std::string StartupNotice;
};
