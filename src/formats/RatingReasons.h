#pragma once
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "model/Preferences.h"
#include "model/Schedule.h"

// Why a schedule has its rating, in the student's terms: one line per
// preference that counts, with the rating the student gave it (0-10, as the
// summary shows it, or "fixed" for a preference without a rating of its own),
// what the schedule achieves in words and numbers, and the share of the
// rating it gives; the preferences rated 5 on one line; the rating last.
std::vector<std::string> RatingReasonLines(const ClassTable& table, const Preferences& prefs, ScheduleRecord schedule);

// A signed rating with two decimals ("+1.84", "-0.20", "+0.00").
std::string SignedRating(double rating);
