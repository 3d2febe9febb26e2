#pragma once
#include "console/Console.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"

// The preference menu; empties bestScheduleList whenever the user opens the
// form, the restore or the save.
void PreferenceMenu(Console& con, ProgramState& st, ScheduleList& bestScheduleList);
