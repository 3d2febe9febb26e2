#include "preferences/PreferenceMenu.h"

// Placeholder until the preference screens are built.
void PreferenceMenu(Console&, ProgramState&, ScheduleList&) {}
