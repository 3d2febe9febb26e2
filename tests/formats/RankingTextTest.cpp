/*
 * Checks how the sections that could replace a chosen one are written out under a ranked
 * timetable. AlsoItems turns indices into a class's section list into single numbers or folded
 * runs, and AlsoLines joins such items into wrapped lines, one block per class that has
 * alternatives. The helpers build lists in which only the section numbers matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/RankingText.h"
#include "support/Records.h"

namespace {

// The sections share one time and day and differ only in number. A number's place in the argument
// is the index that the alternatives refer to.
SectionList Numbered(const std::vector<std::string>& numbers) {
  SectionList list;
  for (const std::string& n : numbers) list.push_back(Section(8.0, 9.0, Mon, n));
  return list;
}

std::vector<std::uint16_t> Indices(std::uint16_t first, std::uint16_t last) {
  std::vector<std::uint16_t> v;
  for (std::uint16_t i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// Pads with zeros on the left, so Sections(1, 40, 2) gives "01" to "40". A number already wider
// than width is kept whole, since the padding never drops below 0.
std::vector<std::string> Sections(int first, int last, int width) {
  std::vector<std::string> v;
  for (int i = first; i <= last; ++i) {
    std::string n = std::to_string(i);
    v.push_back(std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(n.size()))), '0') + n);
  }
  return v;
}

// A run needs three sections that follow each other in the list and in
// number; anything else is named one by one.
TEST(RankingText, AlsoFoldsRunsOfFollowingSectionNumbers) {
  struct Case {
    std::string name;
    std::vector<std::string> numbers;
    std::vector<std::uint16_t> alternatives;
    std::vector<std::string> items;
  };
  // Alternatives are zero-based, so {1, 2} over "01", "02", "03" names "02" and "03". In the case
  // around the named section, index 4 ("05") is missing, which ends one run at "04" and starts the
  // next at "06". Where "3" is followed by "4" at index 4, the numbers follow but the places do
  // not, so nothing folds.
  const std::vector<Case> cases = {
      {"a run", Sections(1, 40, 2), Indices(1, 39), {"02-40"}},
      {"two are not a run", {"01", "02", "03"}, {1, 2}, {"02", "03"}},
      {"around the named section", Sections(1, 10, 2), {0, 1, 2, 3, 5, 6, 7, 8, 9}, {"01-04", "06-10"}},
      {"a gap in the numbers", {"1", "2", "3", "5", "6", "7"}, Indices(0, 5), {"1-3", "5-7"}},
      {"following in number, not in the list", {"3", "1", "2", "9", "4"}, {0, 4, 1, 2}, {"3", "4", "1", "2"}},
      {"a longer number follows", {"08", "09", "10", "11"}, Indices(0, 3), {"08-11"}},
      {"letters before the digits", {"L4", "L5", "L6", "T7"}, Indices(0, 3), {"L4-L6", "T7"}},
      {"other letters break the run", {"A1", "B2", "C3"}, Indices(0, 2), {"A1", "B2", "C3"}},
      {"no digits", {"A", "B", "C"}, Indices(0, 2), {"A", "B", "C"}},
      {"going down is no run", {"3", "2", "1"}, Indices(0, 2), {"3", "2", "1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AlsoItems(Numbered(c.numbers), c.alternatives), c.items) << c.name;
}

// The line reads "02, 05 or 07"; a long one breaks between items at 80
// columns, its next lines indented to the first item.
TEST(RankingText, AlsoLinesBreakBetweenItemsWithinThePage) {
  ClassTable table;
  std::vector<std::string> odd;
  // Odd numbers never follow each other, so no run folds and the line grows long enough to wrap.
  for (int i = 1; i <= 61; i += 2) odd.push_back(std::to_string(i));
  table.Classes = {Class("CS 101", Numbered({"01", "02", "05", "07"})), Class("ME 230", Numbered(odd))};
  RankedTimetable entry;
  entry.Sections = {0, 0};
  entry.Alternatives = {{1, 2, 3}, Indices(1, 30)};
  const std::vector<std::string> lines = AlsoLines(table, entry);
  // The first ME 230 line is 78 characters long; " 33," would make it 82. The second is 77, and "
  // or 61" would make it 83, so the last item moves down together with its "or".
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "  also: CS 101 section 02, 05 or 07",
                       "  also: ME 230 section 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31,",
                       "                       33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59",
                       "                       or 61",
                   }));
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u);

  RankedTimetable two;
  two.Sections = {0, 0};
  // A class with no alternatives gets no line, and a single alternative stands without "or".
  two.Alternatives = {{1}, {}};
  EXPECT_EQ(AlsoLines(table, two), std::vector<std::string>{"  also: CS 101 section 02"});
}

}  // namespace
