#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/RatingReasons.h"
#include "support/Records.h"

// What a schedule achieves counts every meeting of its sections: a lecture
// on MW with a second meeting on Monday afternoon makes Monday longer and
// busier than Wednesday.
TEST(RatingReasons, EveryMeetingCountsInTheWeek) {
  ClassTable table;
  SectionRecord lecture = Section(9.00, 9.50, Mon | Wed, "1");
  lecture.MoreMeetings = {{"LAB", 13.00, 13.50, Mon}};
  AppendClass(table, Class("FR 211", {lecture}, {.Credits = 3}));
  const std::vector<std::uint16_t> picks{0};
  const auto lines = RatingReasonLines(table, Preferences{}, picks);
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("Very compact schedule           10  3:10 idle between classes a week"));
  EXPECT_TRUE(has("Same number of hours everyday   10  0:50 to 1:40 of class a day"));
  EXPECT_TRUE(has("End as soon as possible      fixed  ends between 09:50 AM and 01:50 PM"));
}
