#pragma once
#include <string>

#include "shell/ProgramState.h"

enum class LoadResult { Loaded, Missing, Damaged };

// Reads SCHED.PRF from the working directory into st.Prefs. On Missing or
// Damaged the preferences in memory are left as they were; on Damaged, error
// says in one line what is wrong.
LoadResult LoadPreferences(ProgramState& st, std::string* error = nullptr);
