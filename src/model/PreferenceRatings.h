#pragma once
#include <string>
#include <string_view>

// The rating 0 to 10 a weight stands for, rounded to a whole number.
std::string RatingText(double weight);
// Weight (r - 5) / 5 of the rating text r; an empty or unreadable text reads as 0.
double RatingWeight(std::string_view text);
