#pragma once
#include <string>

#include "base/Result.h"
#include "console/Console.h"
#include "screens/ProgramState.h"
#include "storage/PreferencesFile.h"

// Reads SCHED.PRF from the working directory into st.Prefs. When it is
// missing or damaged the preferences in memory are left as they were; a
// damaged file gives one line saying what is wrong.
Result<LoadResult> LoadPreferences(ProgramState& st);

// The save and restore screens, each with its confirmation.
void SavePreferences(Console& con, ProgramState& st);
void RestorePreferences(Console& con, ProgramState& st);
