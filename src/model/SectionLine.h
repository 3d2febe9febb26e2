#pragma once
#include <string>

#include "model/ClassTable.h"

// The columns a section is shown in wherever classes are listed: number,
// schedule text, days, start and end time; 40 characters when each fits.
std::string SectionColumns(const SectionRecord& section);
