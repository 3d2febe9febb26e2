#pragma once
#include <filesystem>
#include <string>

#include "model/ClassTable.h"
#include "model/DisplaySettings.h"
#include "model/Preferences.h"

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
  // A one-line notice for the title screen (for example an unreadable
  // preferences file); empty when there is nothing to say.
  std::string StartupNotice;
};
