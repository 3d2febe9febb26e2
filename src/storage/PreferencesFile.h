#pragma once
#include <filesystem>
#include <string>

#include "base/Result.h"
#include "model/Preferences.h"

enum class LoadResult { Loaded, Missing };

inline constexpr const char* PreferencesFileName = "SCHED.PRF";

// Reads SCHED.PRF of dir into prefs. When it is missing or damaged prefs is
// left as it was; a damaged file gives its short reason ("cannot read it:
// Input/output error", what the codec found).
Result<LoadResult> ReadPreferencesFile(const std::filesystem::path& dir, Preferences& prefs);

// "SCHED.PRF is unreadable (reason); consequence"
std::string UnreadablePreferences(const std::string& reason, const char* consequence);

// ReadPreferencesFile with the start-up's line for a damaged file.
Result<LoadResult> LoadPreferences(const std::filesystem::path& dir, Preferences& prefs);
