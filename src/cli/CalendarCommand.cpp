// classplan calendar --slot N (--best | --rank K) --term FIRST..LAST [--tz AREA/CITY]
//                    [--skip FIRST..LAST]... [-o FILE [--force]] [filters]
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/Command.h"
#include "cli/FilterOptions.h"
#include "cli/ScheduleSearch.h"
#include "exchange/Calendar.h"
#include "storage/SlotFile.h"

namespace {

// The pointers belong to the CLI11 subcommand, which must outlive this struct. They are set in
// AddCalendarCommand and have values to read only once the command line is parsed.
struct CalendarOptions {
  CLI::Option* Slot = nullptr;
  CLI::Option* Best = nullptr;
  CLI::Option* TimeLimit = nullptr;
  CLI::Option* Rank = nullptr;
  CLI::Option* Term = nullptr;
  CLI::Option* Zone = nullptr;
  CLI::Option* Skip = nullptr;
  CLI::Option* Output = nullptr;
  CLI::Option* Force = nullptr;
  FilterOptions Filters;
};

// Checks the term, the zone and the days off before it ranks anything, so a mistyped argument is
// refused without waiting for a search. The output is written last, once the calendar is complete.
int Calendar(const CalendarOptions& o, const CommandContext& context) {
  const int slot = SlotOption(*o.Slot);
  const std::optional<std::string> file = ValueOf(*o.Output);
  if (file && file->empty()) throw Refusal{"the file name given to -o is empty"};
  const bool best = o.Best->count() > 0;
  const std::optional<std::string> rankText = ValueOf(*o.Rank);
  // Equal means both were given or neither was; exactly one must be.
  if (best == rankText.has_value()) throw Refusal{"give either --best or --rank K (try --help)"};
  // --best is simply rank 1, so the rest of the function handles one case.
  const int rank = best ? 1 : NumberOption("rank", *rankText, 1, 1'000'000'000);
  const std::optional<std::string> termText = ValueOf(*o.Term);
  if (!termText) throw Refusal{"--term FIRST..LAST is needed, for example 2026-09-07..2026-12-18"};
  const auto term = ParseTerm(*termText);
  if (!term) throw Refusal{"--term: " + term.Reason()};
  CalendarRequest request;
  request.Days = *term;
  // The machine's zone only when it names one: a container's or a server's
  // UTC would put every meeting at the wrong hour.
  const std::optional<std::string> zoneText = ValueOf(*o.Zone);
  request.Zone = zoneText ? *zoneText : LocalZoneName();
  if (request.Zone.empty()) throw Refusal{"no time zone: give --tz Area/City"};
  // The same check serves both sources of the zone; only the message differs, since a user who
  // gave no --tz should not be told that it is wrong.
  if (auto zone = CheckZone(request.Zone); !zone)
    throw Refusal{zoneText ? "--tz: " + zone.Reason()
                           : "the machine's time zone \"" + request.Zone +
                                 "\" is not one ClassPlan knows: give --tz Area/City"};
  for (const std::string& text : o.Skip->results()) {
    auto off = ParseDaysOff(text);
    if (!off) throw Refusal{"--skip: " + off.Reason()};
    request.DaysOff.push_back(*off);
  }
  // The ranges were parsed one by one above; here they are held against the term as a whole.
  if (const Result<> inTerm = CheckDaysOff(request.DaysOff, *term); !inTerm)
    throw Refusal{"--skip: " + inTerm.Reason()};
  // Only the description is taken, as the calendar's name; the state in the header is not looked
  // at here.
  request.Name = ReadSlotHeader(SlotPath(context.WorkDir, slot)).Description;
  const ScheduleFilters filters = FiltersOf(o.Filters);

  const ScheduleSelection f = RankSchedulesOf(context, slot, static_cast<std::size_t>(rank), best ? "" : "--rank",
                                              filters, TimeLimitOption(*o.TimeLimit));
  // Must come before the ranking is used. The 1 is the exit code for filters that leave no
  // schedule.
  if (f.NoneKeepsFilters) return 1;
  const std::size_t ranked = f.Ranked->EntryCount();
  // Has its own message, because any rank would fail the next test with a ranking of 0 entries.
  if (ranked == 0) throw Refusal{SlotName(slot) + " has no compatible schedule"};
  if (static_cast<std::size_t>(rank) > ranked)
    throw Refusal{"--rank " + std::to_string(rank) + ": the ranking has only " + std::to_string(ranked) +
                  (ranked == 1 ? " timetable" : " timetables")};
  // Ranks count from 1 and entries from 0, so --rank 3 reads entry 2. NumberOption has kept rank
  // at 1 or more, so the subtraction cannot go below 0.
  const RankedTimetable entry = f.Ranked->EntryAt(static_cast<std::size_t>(rank - 1));
  auto cal = MakeCalendar(f.Classes, ScheduleRecord(entry.Sections), request);
  if (!cal) throw Refusal{cal.Reason()};
  // Notes go to standard error, so they never mix with a calendar written to standard output.
  for (const std::string& section : cal->LeftOut)
    context.Note(section + " has no set times and is not in the calendar");
  if (file) {
    // OutputPath asks for --force only at a symbolic link; an ordinary file already there is
    // replaced without it.
    WriteOutputFile(OutputPath(*file, *file, o.Force->count() > 0), *file, cal->Text);
  } else {
    // A failed write is not noticed here; RunCommandLine finds it when it flushes the stream.
    WriteOut(context.Out, cal->Text);
  }
  return 0;
}

}  // namespace

// Declares the options and returns the command that reads them later. The lambda shares ownership
// of the options struct, which therefore lives on after this function returns.
Command AddCalendarCommand(CLI::App& app) {
  auto o = std::make_shared<CalendarOptions>();
  CLI::App* sub = app.add_subcommand("calendar");
  // No option is marked as required to CLI11; Calendar itself refuses what is missing, in its own
  // words.
  o->Slot = sub->add_option("--slot");
  o->Best = sub->add_flag("--best");
  o->TimeLimit = sub->add_option("--time-limit");
  o->Rank = sub->add_option("--rank");
  o->Term = sub->add_option("--term");
  o->Zone = sub->add_option("--tz");
  // Given as often as there are holidays; every value is taken.
  o->Skip = sub->add_option("--skip")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  o->Output = sub->add_option("-o,--output");
  o->Force = sub->add_flag("--force");
  o->Filters = AddFilterOptions(*sub);
  return {sub, [o](const CommandContext& context) { return Calendar(*o, context); }};
}
