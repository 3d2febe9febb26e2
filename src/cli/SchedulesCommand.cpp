// classplan schedules --slot N [--best] [--top K] [--format text|csv|json] [--time-limit SECONDS] [filters]
#include <CLI/CLI.hpp>
#include <array>
#include <cstdint>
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
  std::unique_ptr<ScheduleStream> (*Stream)(const ScheduleSelection&, ScheduleStream::Sink);
};
constexpr std::array<Format, 3> Formats = {{
    {"text", ScheduleTextStream},
    {"csv", ScheduleCsvStream},
    {"json", ScheduleJsonStream},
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
  // Each schedule goes out as it is written, in pieces: none of the text is
  // held whole, and the schedules in the order found are not kept either.
  OutputPieces out(context.Out);
  const ScheduleStream::Sink sink = [&out](std::string_view utf8) { out.Write(utf8); };
  if (o.Best->count() > 0) {
    // The ranking keeps only the entries it is asked for: the top, or as
    // many as one search keeps.
    const ScheduleSelection f = RankSchedulesOf(context, slot, top ? static_cast<std::size_t>(*top) : MaxKeptSchedules,
                                                top ? "--top" : "", filters, TimeLimitOption(*o.TimeLimit));
    if (f.NoneKeepsFilters) return 1;
    const std::size_t shown = f.Ranked->EntryCount();
    if (!top && f.Ranked->Timetables > BigCount(shown))
      context.Note("only the best " + std::to_string(shown) + " of " + f.Ranked->Timetables.ToString() +
                   " timetables are listed");
    WriteSelection(*format.Stream(f, sink), f, shown);
  } else {
    const FoundSchedules found = CountSchedulesOf(context, slot, filters);
    if (found.Selection.NoneKeepsFilters) return 1;
    const auto stream = format.Stream(found.Selection, sink);
    stream->Begin();
    StreamSchedules(found, *stream, top ? static_cast<std::uint64_t>(*top) : UINT64_MAX);
    stream->End();
  }
  out.Flush();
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
