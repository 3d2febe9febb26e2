#pragma once
#include <optional>

#include "cli/Command.h"
#include "search/Filters.h"

// The hard filters of the commands that write schedules: --free DAYS,
// --not-before HH:MM and --not-after HH:MM once each, --lock CODE/SECTION
// and --exclude CODE/SECTION as often as needed.
struct FilterOptions {
  CLI::Option* Free = nullptr;
  CLI::Option* NotBefore = nullptr;
  CLI::Option* NotAfter = nullptr;
  CLI::Option* Lock = nullptr;
  CLI::Option* Exclude = nullptr;
};

FilterOptions AddFilterOptions(CLI::App& command);

// The filters given (none when no filter option was); refused, by its
// option, when a value cannot be read.
ScheduleFilters FiltersOf(const FilterOptions& options);

// The classes with the filters applied, nothing when there are none; a
// lock or an exclude that names a class or section the classes lack is
// refused by its option ("--lock CS 101/07: no section 07 of CS 101").
std::optional<FilteredTable> FilteredClasses(const ClassTable& classes, const ScheduleFilters& filters);
