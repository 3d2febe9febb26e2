#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "model/Preferences.h"

// The summary lines of the preferences, each label right-aligned in 40, in
// their order. When the whole summary would take more than maxRows screen
// rows, the break list is shortened to the lines that fit and a line
// "... and N more breaks" naming the key that shows them all
// (AllBreaksKeyHint); nothing else is ever left out.
std::vector<std::string> PreferenceSummaryLines(const Preferences& prefs, int maxRows);

inline constexpr std::string_view AllBreaksKeyHint = ": [B] shows all";

// Whether the summary within maxRows leaves some wanted break out.
bool SummaryLeavesBreaksOut(const Preferences& prefs, int maxRows);

// Every wanted break in the summary's form, as many pages as they need; any
// key turns the page, Esc ends.
void ShowAllBreaks(Console& con, const Preferences& prefs);

// Writes the summary at the cursor, within maxRows rows (the preference menu
// has 20, rows 2 to 21, above its own lines).
void ShowPreferences(Console& con, const Preferences& prefs, int maxRows = 20);
