#pragma once
#include <string>
#include <vector>

#include "console/Console.h"
#include "preferences/Preferences.h"

// The summary lines of the preferences, each label right-aligned in 40, in
// their order. When the whole summary would take more than maxRows screen
// rows, the break list is shortened to the lines that fit and a line
// "... and N more breaks"; nothing else is ever left out.
std::vector<std::string> PreferenceSummaryLines(const Preferences& prefs, int maxRows);

// Writes the summary at the cursor, within maxRows rows (the preference menu
// has 20, rows 2 to 21, above its own lines).
void ShowPreferences(Console& con, const Preferences& prefs, int maxRows = 20);
