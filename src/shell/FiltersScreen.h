#pragma once
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"
#include "search/Filters.h"
#include "search/ranking/Ranking.h"

// The hard filters of one request of "[2]" and the class table they leave.
struct RankingFilterState {
  ScheduleFilters Filters;
  std::optional<FilteredTable> Filtered;  // set while Filters is not empty
  bool Active() const { return Filtered.has_value(); }
};

// The filters screen: asks for each filter (the current ones as defaults),
// then ranks the schedules that keep them into ranking and best. True when
// the filters changed and the ranking is theirs (Esc while it ranks keeps
// the best of those seen, as the first ranking does). When they leave no
// schedule, says which of them empty it and leaves the filters and the
// ranking as they were; so does Esc before anything was rated.
bool EditRankingFilters(Console& con, const ProgramState& st, RankingFilterState& state, Ranking& ranking,
                        ScheduleList& best);

// "10:00", "14:30": how the screen shows a filter's time.
std::string FilterTimeText(ClockTime t);
