#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/SectionLine.h"

// Each course code is written once before the numbers that follow it; links
// to two classes (which the search takes as naming nothing) show both.
TEST(LinksText, CodesOnceBeforeTheirNumbers) {
  const struct {
    std::vector<SectionLink> links;
    std::string shown, typed;
  } cases[] = {
      {{}, "", ""},
      {{{"CS 101", "01"}}, "CS 101/01", "CS 101/01"},
      {{{"CS 101", "01"}, {"CS 101", "02"}}, "CS 101/01, 02", "CS 101/01;02"},
      {{{"CS 101", "01"}, {"EE 1", "1"}, {"CS 101", "02"}},
       "CS 101/01; EE 1/1; CS 101/02",
       "CS 101/01;EE 1/1;CS 101/02"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinksText(c.links), c.shown);
    EXPECT_EQ(LinksText(c.links, ";", ";"), c.typed);
  }
}
