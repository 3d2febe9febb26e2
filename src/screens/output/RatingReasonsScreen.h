#pragma once
#include <string>
#include <vector>

#include "console/Console.h"
#include "formats/RatingReasons.h"

// The lines under a title, paged to the screen; returns after the last page
// (any key) or at Esc.
void ShowRatingReasons(Console& con, const std::string& title, const std::vector<std::string>& lines);
