// classplan schedules --slot N [--best] [--top K] [--format text|csv|json] [--time-limit SECONDS] [filters]
#include <CLI/CLI.hpp>
#include <array>
#include <memory>

#include "cli/Command.h"
#include "cli/FilterOptions.h"
#include "cli/ScheduleSearch.h"
#include "formats/ScheduleCsv.h"
#include "formats/ScheduleJson.h"
#include "formats/ScheduleText.h"
#include "search/Enumeration.h"

namespace {

// The forms of --format, the first the default: a new one is a writer in
// src/formats/ and a line here.
struct Format {
  std::string_view Name;
  std::string (*Write)(const ScheduleSelection&, std::size_t shown);
};
constexpr std::array<Format, 3> Formats = {{
    {"text", SchedulesAsText},
    {"csv", SchedulesAsCsv},
    {"json", SchedulesAsJson},
}};

// "text, csv or json".
std::string FormatNames() {
  std::string names;
  for (std::size_t i = 0; i < Formats.size(); ++i)
    names += (i == 0 ? "" : i + 1 == Formats.size() ? " or " : ", ") + std::string(Formats[i].Name);
  return names;
}

const Format& FormatOption(const CLI::Option& option) {
  const std::string name = ValueOf(option).value_or(std::string(Formats.front().Name));
  for (const Format& f : Formats)
    if (f.Name == name) return f;
  throw Refusal{"--format is " + FormatNames() + ", not '" + name + "'"};
}

struct SchedulesOptions {
  CLI::Option* Slot = nullptr;
  CLI::Option* Best = nullptr;
  CLI::Option* Top = nullptr;
  CLI::Option* Format = nullptr;
  CLI::Option* TimeLimit = nullptr;
  FilterOptions Filters;
};

int Schedules(const SchedulesOptions& o, const CommandContext& context) {
  const int slot = SlotOption(*o.Slot);
  const Format& format = FormatOption(*o.Format);
  std::optional<int> top;
  if (const std::optional<std::string> k = ValueOf(*o.Top)) top = NumberOption("top", *k, 1, 1'000'000'000);
  const ScheduleFilters filters = FiltersOf(o.Filters);
  if (o.Best->count() == 0 && o.TimeLimit->count() > 0) throw Refusal{"--time-limit goes with --best"};
  // The ranking keeps only the entries it is asked for: the top, or as many
  // as one search keeps.
  const ScheduleSelection f =
      o.Best->count() > 0
          ? RankSchedulesOf(context, slot, top ? static_cast<std::size_t>(*top) : MaxKeptSchedules, filters,
                            TimeLimitOption(*o.TimeLimit))
          : FindSchedulesOf(context, slot, filters);
  if (f.NoneKeepsFilters) return 1;
  if (f.Ranked && !top && f.Ranked->Timetables > BigCount(f.List.size()))
    context.Note("only the best " + std::to_string(f.List.size()) + " of " + f.Ranked->Timetables.ToString() +
                 " timetables are listed");
  const std::size_t shown =
      top ? std::min<std::size_t>(static_cast<std::size_t>(*top), f.List.size()) : f.List.size();
  WriteOut(context.Out, format.Write(f, shown));
  return 0;
}

}  // namespace

Command AddSchedulesCommand(CLI::App& app) {
  auto o = std::make_shared<SchedulesOptions>();
  CLI::App* sub = app.add_subcommand("schedules");
  o->Slot = sub->add_option("--slot");
  o->Best = sub->add_flag("--best");
  o->Top = sub->add_option("--top");
  o->Format = sub->add_option("--format");
  o->TimeLimit = sub->add_option("--time-limit");
  o->Filters = AddFilterOptions(*sub);
  return {sub, [o](const CommandContext& context) { return Schedules(*o, context); }};
}
