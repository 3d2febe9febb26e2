#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/ClassTable.h"
#include "console/Console.h"
#include "formats/RankingText.h"
#include "search/Ranking.h"
#include "model/Schedule.h"
#include "screens/output/OpenOutput.h"
#include "screens/ProgramState.h"

// How a browse of the ranking may fetch more of it: asked for at least
// `needed` entries, grows ranking.Best (false when it cannot).
using ExtendRanking = std::function<bool(std::size_t needed)>;
// Shows why entry i (0-based) has its rating.
using ShowReasons = std::function<void(std::size_t i)>;

// Writes the first howMany entries of the ranking (on the screen: as far as
// the user pages, fetching more with extend) in mode 0 (list), 1 (timetable)
// or both to the opened destination. On the screen W shows the reasons of
// the entry on screen and Esc ends. Leaves the console in 80x25 colour.
void WriteRanking(Console& con, ProgramState& st, OutputDestination& out, Ranking& ranking, std::size_t howMany,
                  OutputMode mode, Destination output, const ExtendRanking& extend, const ShowReasons& reasons);

// Asks how many of the best go to the printer or a file: "A" for all,
// default 10. Returns a number from 1 to available (capped at limit), or 0
// when the user leaves with Esc.
std::size_t AskHowManyToWrite(Console& con, const BigCount& available, std::size_t limit);
