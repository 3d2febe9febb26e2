/*
 * Turns the filter options of a command line into ScheduleFilters and applies them to a class
 * table. AddFilterOptions registers the options, FiltersOf reads their values once the line is
 * parsed, and FilteredClasses narrows the table. A value that cannot be read or applied is thrown
 * as a Refusal, so callers get either a usable result or an exception.
 */
#include "cli/FilterOptions.h"

#include <CLI/CLI.hpp>
#include <utility>
#include <vector>

namespace {

// A lock or an exclude may be given again for another section.
CLI::Option* Repeatable(CLI::Option* option) { return option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll); }

// An option that was not given yields nothing rather than an error, which leaves the default to
// the caller.
template <typename T>
std::optional<T> Read(const CLI::Option& option, Result<T> (*parse)(std::string_view)) {
  const std::optional<std::string> text = ValueOf(option);
  if (!text) return std::nullopt;
  Result<T> value = parse(*text);
  if (!value) throw Refusal{option.get_name() + ": " + value.Reason()};
  return *value;
}

std::vector<SectionName> Names(const CLI::Option& option) {
  std::vector<SectionName> names;
  if (option.count() == 0) return names;
  for (const std::string& text : option.as<std::vector<std::string>>()) {
    const Result<SectionName> name = ParseSectionName(text);
    if (!name) throw Refusal{option.get_name() + ": " + name.Reason()};
    names.push_back(*name);
  }
  return names;
}

}  // namespace

FilterOptions AddFilterOptions(CLI::App& command) {
  FilterOptions o;
  o.Free = command.add_option("--free");
  o.NotBefore = command.add_option("--not-before");
  o.NotAfter = command.add_option("--not-after");
  o.Lock = Repeatable(command.add_option("--lock"));
  o.Exclude = Repeatable(command.add_option("--exclude"));
  return o;
}

ScheduleFilters FiltersOf(const FilterOptions& o) {
  ScheduleFilters f;
  f.FreeDays = Read(*o.Free, ParseFilterDays).value_or(DaySet{0});
  f.NotBefore = Read(*o.NotBefore, ParseFilterTime);
  f.NotAfter = Read(*o.NotAfter, ParseFilterTime);
  f.Locks = Names(*o.Lock);
  f.Excludes = Names(*o.Exclude);
  return f;
}

std::optional<FilteredTable> FilteredClasses(const ClassTable& classes, const ScheduleFilters& filters) {
  if (filters.Empty()) return std::nullopt;
  // Each name, a lock too, is first tried alone as an exclude: a failure then belongs to that one
  // name and its option, which the reason from the combined call below is not tied to.
  for (const auto& [option, names] : {std::pair{"--lock ", &filters.Locks}, std::pair{"--exclude ", &filters.Excludes}})
    for (const SectionName& n : *names)
      if (const auto found = ApplyFilters(classes, {.Excludes = {n}}); !found)
        throw Refusal{option + n.CourseCode + "/" + n.SectionNumber + ": " + found.Reason()};
  Result<FilteredTable> filtered = ApplyFilters(classes, filters);
  if (!filtered) throw Refusal{filtered.Reason()};
  return std::move(*filtered);
}
