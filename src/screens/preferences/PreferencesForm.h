#pragma once
#include <string>
#include <string_view>

#include "console/Console.h"
#include "model/PreferenceRatings.h"
#include "model/Preferences.h"

// Asks for a rating until it gives a weight within -1.0 to 1.0; a rejected
// rating is stored at once and becomes the next default.
void AskRating(Console& con, std::string_view prompt, double& weight);
// The whole preference form; it always runs through all its fields.
void EditPreferences(Console& con, Preferences& prefs);
