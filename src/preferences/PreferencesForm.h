#pragma once
#include <string>
#include <string_view>

#include "console/Console.h"
#include "preferences/Preferences.h"

// The rating 0 to 10 a weight stands for, rounded to a whole number.
std::string RatingText(double weight);
// Weight (r - 5) / 5 of the rating text r; an empty or unreadable text reads as 0.
double RatingWeight(std::string_view text);
// Asks for a rating until it gives a weight within -1.0 to 1.0; a rejected
// rating is stored at once and becomes the next default.
void AskRating(Console& con, std::string_view prompt, double& weight);
// The whole preference form; it always runs through all its fields.
void EditPreferences(Console& con, Preferences& prefs);
