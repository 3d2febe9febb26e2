#pragma once
#include <string>
#include <vector>

#include "model/ClassTable.h"

// The columns a section is shown in wherever classes are listed: number,
// schedule text, days, start and end time; 40 characters when each fits.
std::string SectionColumns(const SectionRecord& section);
// A further meeting of a section in the same columns, the number's blank.
std::string MeetingColumns(const MeetingRecord& meeting);
// The sections a section goes with, each course code once before its
// numbers: "with CS 101/01, 02". Empty when there are no links.
std::string LinksText(const std::vector<SectionLink>& links);
