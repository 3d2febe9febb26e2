#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "model/ClassTable.h"
#include "model/Preferences.h"
#include "search/BigCount.h"
#include "search/StopCheck.h"
#include "search/ranking/Ranking.h"

// A section named as the user writes it: "CS 101/02".
struct SectionName {
  std::string CourseCode;
  std::string SectionNumber;
  friend bool operator==(const SectionName&, const SectionName&) = default;
};

// Hard filters on the schedules: a schedule is kept only when every meeting
// of every section it takes keeps them. Empty fields filter nothing. (Every
// field is initialised, so that a designated initializer may name only some.)
struct ScheduleFilters {
  DaySet FreeDays = 0;                      // no meeting on these days
  std::optional<ClockTime> NotBefore = {};  // no meeting starts earlier
  std::optional<ClockTime> NotAfter = {};   // no meeting ends later
  std::vector<SectionName> Locks = {};      // the class takes this section (and so is taken)
  std::vector<SectionName> Excludes = {};   // the class never takes this section
  bool Empty() const { return FreeDays == 0 && !NotBefore && !NotAfter && Locks.empty() && Excludes.empty(); }
  friend bool operator==(const ScheduleFilters&, const ScheduleFilters&) = default;
};

// "CS 101/02": the course code (upper-cased) before the last "/", the section
// number after it; a failure says what is missing.
Result<SectionName> ParseSectionName(std::string_view text);
// "10:00" or "14:30" (24-hour), or "10:00 AM" as the class fields write it.
Result<ClockTime> ParseFilterTime(std::string_view text);
// "MWF", "TH": the day forms of the class fields; a failure when empty or
// unreadable.
Result<DaySet> ParseFilterDays(std::string_view text);

// The filters in words, one item each: "F free", "starts at 10:00 AM or
// later", "ends by 05:00 PM", "CS 101 section 02 locked", "CS 101 section 02
// left out".
std::vector<std::string> DescribeFilters(const ScheduleFilters& filters);

// The class table with the filters applied: the same classes in the same
// order, each holding only its sections that keep the filters (a locked
// class only its locked sections, and compulsory), so that the search, the
// counts, the folding and the ranking of Table are those of the filtered
// schedules. Original[c][s] is the index in the given table of section s of
// class c. NoneLeft is set when a compulsory class that has sections keeps
// none of them: then no schedule keeps the filters, although Table (where
// that class has no sections, and so is left out as a class without
// sections is) would have some; CountFiltered and RankFiltered see to it.
struct FilteredTable {
  ClassTable Table;
  std::vector<std::vector<std::uint16_t>> Original;
  bool NoneLeft = false;
};

// Fails when a lock or an exclude names a class or section that is not in
// the table ("no section 07 of CS 101"). A lock or exclude names the first
// class of that course code, as the links between sections do.
Result<FilteredTable> ApplyFilters(const ClassTable& table, const ScheduleFilters& filters);

// The number of compatible schedules that keep the filters.
ScheduleCount CountFiltered(const FilteredTable& filtered, const Preferences& prefs, const StopCheck& stop = {});
// RankTimetables of the schedules that keep the filters, its entries in
// the sections of the given table (counted: an earlier RankFiltered of the
// same filters; compact: the entries in Entries).
Ranking RankFiltered(const FilteredTable& filtered, const Preferences& prefs, std::size_t k, const StopCheck& stop = {},
                     RankingWalk walk = RankingWalk::Fastest, RankingProgress* progress = nullptr,
                     const Ranking* counted = nullptr, bool compact = false);

// A schedule of the filtered table as one of the given table (NoSection
// stays NoSection).
std::vector<std::uint16_t> ToOriginal(const FilteredTable& filtered, const std::vector<std::uint16_t>& sections);
// Schedules found in filtered.Table, made into schedules of the given table.
void ToOriginal(const FilteredTable& filtered, ScheduleList& list);
// A ranking made on filtered.Table, its entries and their equal sections
// made into sections of the given table.
void ToOriginal(const FilteredTable& filtered, Ranking& ranking);
// Whether a schedule of the given table keeps the filters (the reference
// the filtered table is checked against).
bool KeepsFilters(const ClassTable& table, const std::vector<std::uint16_t>& sections, const ScheduleFilters& filters);

// Why filters leave no compatible schedule: the smallest set of the given
// filters that leaves none (trying the sets of one filter, then of two, and
// so on, within a bounded number of counts), said as "no compatible schedule
// keeps F free and starts at 10:00 AM or later; keeping F free alone leaves
// 156; starting at 10:00 AM or later alone leaves 2,040". Stopped when
// stop said so; Leaves is the count with all the filters (0 is what
// the message explains).
struct FilterExplanation {
  std::string Message;
  BigCount Leaves;
  bool Stopped = false;
};
FilterExplanation ExplainFilters(const ClassTable& table, const Preferences& prefs, const ScheduleFilters& filters,
                                 const StopCheck& stop = {});
