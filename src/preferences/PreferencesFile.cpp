#include "preferences/PreferencesFile.h"

LoadResult LoadPreferences(ProgramState&, std::string*) { return LoadResult::Missing; }
