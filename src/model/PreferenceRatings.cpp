#include "model/PreferenceRatings.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "base/Text.h"

std::string RatingText(double weight) {
  double r = std::round(weight * 5 + 5);
  if (r == 0) r = 0;  // no "-0" for a slightly negative rating
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

double RatingWeight(std::string_view text) {
  // An emptied field is the rating 0; more digits than any int holds are
  // beyond every rating, so the question is asked again.
  const std::optional<int> r = ReadWholeInteger(text);
  if (!r) return text.find_first_not_of(' ') == std::string_view::npos ? -1.0 : 2.0;
  return (*r - 5) / 5.0;
}
