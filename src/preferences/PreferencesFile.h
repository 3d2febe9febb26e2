#pragma once
#include <string>

#include "console/Console.h"
#include "shell/ProgramState.h"

enum class LoadResult { Loaded, Missing, Damaged };

inline constexpr const char* PreferencesFileName = "SCHED.PRF";

// Reads SCHED.PRF from the working directory into st.Prefs. On Missing or
// Damaged the preferences in memory are left as they were; on Damaged, error
// says in one line what is wrong.
LoadResult LoadPreferences(ProgramState& st, std::string* error = nullptr);

// The save and restore screens, each with its confirmation.
void SavePreferences(Console& con, ProgramState& st);
void RestorePreferences(Console& con, ProgramState& st);
