#pragma once
#include "console/Console.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"
#include "search/ranking/Ranking.h"

// The processing center's calendar entry: ranks the compatible schedules as
// "[2]" does (reusing and filling the visit's ranking and its list best),
// asks for an entry by its place in the ranking, the term's first and last
// day and a file name, and writes that timetable as an iCalendar file.
void CalendarScreen(Console& con, ProgramState& st, ScheduleList& best, Ranking& ranking);
