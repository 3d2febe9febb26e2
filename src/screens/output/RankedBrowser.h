#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "formats/RankingText.h"
#include "model/ClassTable.h"
#include "model/Schedule.h"
#include "screens/ProgramState.h"
#include "screens/output/OpenOutput.h"
#include "search/ranking/Ranking.h"

// How a browse of the ranking may fetch more of it: asked for at least
// `needed` entries, grows ranking.Best (false when it cannot).
using ExtendRanking = std::function<bool(std::size_t needed)>;
// Shows why entry i (0-based) has its rating.
using ShowReasons = std::function<void(std::size_t i)>;
// Lets the user change the filters of the ranking on the screen; true when
// the ranking was made anew (the browse then starts again at the first entry).
using ChangeFilters = std::function<bool()>;
// The lines kept under every heading on the screen, and under the counts of
// a file or a print (the active filters); empty when there is nothing to say.
using HeadingNotes = std::function<std::vector<std::string>()>;

// What the screen browse can do besides showing entries; any of them may be
// left empty.
struct RankedBrowsingHooks {
  ExtendRanking extend;
  ShowReasons reasons;
  ChangeFilters filters;
  HeadingNotes notes;
};

// Writes the first howMany entries of the ranking in mode 0 (list),
// 1 (timetable) or both to the opened destination. On the screen the user
// moves through the whole ranking (fetching more with hooks.extend): an
// entry taller than the screen is shown a page at a time under its heading,
// PgDn, Down, Enter, Space and any other key go on, PgUp, Up, Backspace and
// "-" go back, Home goes to the first entry, G to a numbered one, F changes
// the filters, W shows the reasons and Esc ends. A file or the printer is
// followed by a line saying how many went where and a key pause. Leaves the
// console in 80x25 colour.
void WriteRanking(Console& con, ProgramState& st, OutputDestination& out, Ranking& ranking, std::size_t howMany,
                  OutputMode mode, Destination output, const RankedBrowsingHooks& hooks);

// How many entries the screen can move through: every timetable, or the
// ones ranked when the ranking was stopped.
std::size_t RankedOnScreenLimit(const Ranking& ranking);

// The status line of a page of the screen browse: the last page of an entry
// ("Any key: next. ..."), a page the entry goes on after ("more: PgDn. ..."),
// or the list of an entry that shows its timetable next.
enum class RankedPageEnd { LastPage, More, TimetableNext };
std::string RankedStatusLine(RankedPageEnd end);

// What a file or the printer got, said once the output is complete:
// "10 schedules written to SCHEDULE.TXT." or, without a file name,
// "10 schedules sent to the printer.".
std::string WrittenLine(std::size_t count, const std::string& fileName);

// Asks how many of the best go to the printer or a file: "A" for all,
// default 10. Returns a number from 1 to available (capped at limit), or 0
// when the user leaves with Esc.
std::size_t AskHowManyToWrite(Console& con, const BigCount& available, std::size_t limit);
