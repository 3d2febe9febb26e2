#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/ClassTable.h"

// The columns a section is shown in wherever classes are listed: number,
// schedule text, days, start and end time; 40 characters when each fits. A
// section without set times shows "TBA" in the time columns.
std::string SectionColumns(const SectionRecord& section);
// A further meeting of a section in the same columns, the number's blank.
std::string MeetingColumns(const MeetingRecord& meeting);
// The sections a section goes with, each course code written once before
// the numbers that follow it: "CS 101/01, 02" with the default separators,
// "CS 101/01;02" with ";" for both. Empty when there are no links.
std::string LinksText(const std::vector<SectionLink>& links, std::string_view sameClass = ", ",
                      std::string_view otherClass = "; ");
