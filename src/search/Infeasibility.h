#pragma once
#include <utility>
#include <vector>

#include "model/ClassTable.h"
#include "search/SearchSpace.h"

// Why no compatible schedule exists. Optional classes can always be left
// out, so the cause lies among the compulsory classes with sections.
struct Infeasibility {
  // Pairs of class numbers (1-based) each of whose sections clashes with
  // every section of the other.
  std::vector<std::pair<int, int>> ClashingPairs;
  // When no pair explains it: a set of compulsory classes that cannot be
  // taken together while every smaller part of it can (empty if none found).
  std::vector<int> ClashingSet;
  // Set when stop said so before the answer was complete.
  bool Stopped = false;
};

// Looks for the cause with a bounded amount of work (the pairs in time
// linear in the sections, the smallest clashing set within a step budget);
// stop is polled throughout.
Infeasibility ExplainInfeasibility(const ClassTable& table, int lastDay, const StopCheck& stop = {});
