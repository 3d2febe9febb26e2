#pragma once
#include <cstddef>
#include <cstdint>

#include "console/Console.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"
#include "search/Filters.h"
#include "search/ranking/Ranking.h"

// How many timetables of the ranking a browse on the screen starts with;
// paging past them ranks again for twice as many. A few, so that the best
// of a large term shows in seconds: the first 1,000 of one take half a
// minute.
inline constexpr std::size_t RankedOnScreen = 10;
// The most entries written to a file or the printer ("all" stops there).
inline constexpr std::size_t MostRankedWritten = 1'000'000;

// "[2]. Show best possible schedule.": ranks every compatible schedule of
// the classes by the preferences (kept in ranking, its entries also in best,
// while the preferences do not change: the preference menu empties best),
// explains why the first one leads, and browses the ranking best first.
// F on the screen after the counts, and on the ranking screen, sets hard
// filters for this request; a ranking made under filters is dropped when
// the request ends, so that the next one and the calendar rank all.
void BestScheduleOperation(Console& con, ProgramState& st, ScheduleList& best, Ranking& ranking);

// Ranks the classes anew into ranking (and its entries into best), keeping
// at least k timetables; Esc stops it. False when stopped; a stop that comes
// before anything was rated keeps an earlier ranking. With showProgress, a
// ranking that runs for more than a second shows on the cursor's line how
// many schedules it has rated and the best rating so far, and clears that
// line when it ends. With filtered, ranks the schedules that keep its
// filters (the entries still in the sections of st.Classes).
bool RankInto(Console& con, const ProgramState& st, Ranking& ranking, ScheduleList& best, std::size_t k,
              bool showProgress = false, const FilteredTable* filtered = nullptr);

// When a ranking rated nothing because it was refused as too large or was
// stopped: says so and gives true; false when it simply found nothing.
bool SayRankingRefusedOrStopped(Console& con, const Ranking& ranking);

// Ranks anew for the center ("Ranking every compatible schedule ..."); when
// nothing was ranked, says why (with the no-fit explanation when explain is
// set) and waits for a key, then gives false.
bool RankOrSayWhyNot(Console& con, const ProgramState& st, ScheduleList& best, Ranking& ranking, bool explain);

// When list is still empty: finds the compatible schedules into it and their
// count (with the progress dots and the count line), says why there are none
// when so, and waits for a key. A list already filled is kept as it is.
void FindSchedulesOnce(Console& con, const ProgramState& st, ScheduleList& list, std::uint64_t& count);

// After "No compatible schedules found! :(": names the compulsory classes
// that cannot be taken together, in a few lines.
void ExplainNoSchedules(Console& con, const ProgramState& st);
