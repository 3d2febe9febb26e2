#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/ClassTable.h"
#include "model/Schedule.h"
#include "search/SearchSpace.h"

// Why no compatible schedule exists. Optional classes can always be left
// out, so the cause lies among the compulsory classes with sections and the
// classes their sections' links name.
struct Infeasibility {
  // Pairs of class numbers (1-based) of compulsory classes each of whose
  // sections clashes in time with every section of the other.
  std::vector<std::pair<int, int>> ClashingPairs;
  // When no pair explains it: a set of compulsory classes that cannot be
  // taken together while every smaller part of it can (empty if none found).
  std::vector<int> ClashingSet;
  // The links that leave no way out, one line each ("CS 101L section 1A
  // goes only with CS 101 section 01"): of a compulsory class whose every
  // section goes only with sections that are not there, of a pair that
  // cannot be taken together only because of links, or of the clashing set.
  std::vector<std::string> Links;
  // Set when stop said so before the answer was complete.
  bool Stopped = false;
};

// Looks for the cause with a bounded amount of work (the pairs in time
// linear in the sections, the smallest clashing set within a step budget);
// stop is polled throughout. Clashes are looked for on every day of the
// week, every meeting of a section counting.
Infeasibility ExplainInfeasibility(const ClassTable& table, const StopCheck& stop = {});

// The line that names a section's links: "CS 101L section 1A goes only with
// CS 101 section 01" (", 02 or 03" for more).
std::string LinkLine(const ClassRecord& cls, const SectionRecord& section);
