#pragma once
#include <utility>
#include <vector>

#include "catalogue/ClassTable.h"

// Why no compatible schedule exists. Optional classes can always be left
// out, so the cause lies among the compulsory classes with sections.
struct Infeasibility {
  // Pairs of class numbers (1-based) each of whose sections clashes with
  // every section of the other.
  std::vector<std::pair<int, int>> ClashingPairs;
  // When no pair explains it: a set of compulsory classes that cannot be
  // taken together while every smaller part of it can (empty if none found).
  std::vector<int> ClashingSet;
};

// True when the two sections meet in the same minute of a day 0..lastDay.
bool SectionsClash(const SectionRecord& a, const SectionRecord& b, int lastDay);

Infeasibility ExplainInfeasibility(const ClassTable& table, int lastDay);
