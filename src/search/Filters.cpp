/*
 * Applies the user's filters by shrinking the class table, so that counting and ranking run on it
 * as on an ordinary table. ApplyFilters resolves the section names, drops the sections that break
 * a filter and records where the kept ones came from. Section indices found in the smaller table
 * must pass through ToOriginal once before they are used with the given table. KeepsFilters judges
 * a schedule on the given table directly, by the same tests. ExplainFilters splits the filters
 * into atoms and counts sets of them, each set through ApplyFilters and CountFiltered.
 */
#include "search/Filters.h"

#include <algorithm>
#include <bit>
#include <map>

#include "base/Text.h"
#include "model/ClockTime.h"

namespace {

// The filters one by one, as the user gave them: each a filter of its own.
std::vector<ScheduleFilters> Atoms(const ScheduleFilters& f) {
  // The order of the pushes fixes which bit stands for which filter in the masks of
  // ExplainFilters. Several free days stay one atom, while each lock and each exclude is its own:
  // F free, a start time and two locks give bits 0 to 3.
  std::vector<ScheduleFilters> atoms;
  if (f.FreeDays != 0) atoms.push_back({.FreeDays = f.FreeDays});
  if (f.NotBefore) atoms.push_back({.NotBefore = f.NotBefore});
  if (f.NotAfter) atoms.push_back({.NotAfter = f.NotAfter});
  for (const SectionName& n : f.Locks) atoms.push_back({.Locks = {n}});
  for (const SectionName& n : f.Excludes) atoms.push_back({.Excludes = {n}});
  return atoms;
}

// Bit i of mask selects atoms[i], so 5 (binary 101) merges the first and the third, and 0 gives
// filters that are empty. The test for i >= 64 comes before the shift, which is undefined for such
// an i.
ScheduleFilters Combined(const std::vector<ScheduleFilters>& atoms, std::uint64_t mask) {
  ScheduleFilters f;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    // All ones stands for every filter, however many there are.
    if (mask != ~std::uint64_t{0} && (i >= 64 || !(mask >> i & 1))) continue;
    const ScheduleFilters& a = atoms[i];
    f.FreeDays |= a.FreeDays;
    // Overwriting loses nothing, since Atoms makes at most one atom with each of the two times.
    if (a.NotBefore) f.NotBefore = a.NotBefore;
    if (a.NotAfter) f.NotAfter = a.NotAfter;
    f.Locks.insert(f.Locks.end(), a.Locks.begin(), a.Locks.end());
    f.Excludes.insert(f.Excludes.end(), a.Excludes.begin(), a.Excludes.end());
  }
  return f;
}

std::string Named(const SectionName& n) { return n.CourseCode + " section " + n.SectionNumber; }

// What a schedule does that keeps one filter, and the same as a gerund:
// "keeps F free" and "keeping F free".
std::string Does(const ScheduleFilters& a, bool gerund) {
  // Expects an atom, with exactly one filter set: the last return reads the front of Excludes
  // without a test, so an empty filter must not get here.
  if (a.FreeDays != 0) return (gerund ? "keeping " : "keeps ") + FormatDays(a.FreeDays) + " free";
  if (a.NotBefore) return (gerund ? "starting at " : "starts at ") + FormatTime(*a.NotBefore) + " or later";
  if (a.NotAfter) return (gerund ? "ending by " : "ends by ") + FormatTime(*a.NotAfter);
  if (!a.Locks.empty()) return (gerund ? "taking " : "takes ") + Named(a.Locks.front());
  return (gerund ? "leaving out " : "leaves out ") + Named(a.Excludes.front());
}

// "a", "a and b", "a, b and c".
std::string JoinAnd(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += i + 1 == items.size() ? " and " : ", ";
    s += items[i];
  }
  return s;
}

bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

// The class (0-based) and section a name stands for: the first class of
// that course code.
Result<std::pair<std::size_t, std::uint16_t>> Find(const ClassTable& table, const SectionName& name) {
  for (std::size_t c = 0; c < table.Classes.size(); ++c) {
    const ClassRecord& cls = table.Classes[c];
    if (!SameText(cls.CourseCode, name.CourseCode)) continue;
    for (std::size_t s = 0; s < cls.Sections.size(); ++s)
      if (SameText(cls.Sections[s].SectionNumber, name.SectionNumber))
        return std::pair{c, static_cast<std::uint16_t>(s)};
    // The first class of the code decides: a later class with the same code is not looked at, even
    // if it has this section.
    return Failure{"no section " + name.SectionNumber + " of " + cls.CourseCode};
  }
  return Failure{"no class " + name.CourseCode};
}

// Whether every meeting of the section keeps the day and time filters.
bool MeetingsKeep(const SectionRecord& section, const ScheduleFilters& f) {
  for (const MeetingRecord& m : MeetingsOf(section)) {
    if (m.Days & f.FreeDays) return false;
    // Both limits are inclusive: with NotBefore at 10:00 a meeting that starts at 10:00 stays and
    // one at 9:59 fails.
    if (f.NotBefore && MinuteIndex(m.StartTime) < MinuteIndex(*f.NotBefore)) return false;
    if (f.NotAfter && MinuteIndex(m.EndTime) > MinuteIndex(*f.NotAfter)) return false;
  }
  return true;
}

// Per class, the sections the locks and the excludes name.
struct NamedSections {
  std::vector<std::vector<std::uint16_t>> Locked, Excluded;
};
// Both lists get one entry per class, empty where nothing is named, so that callers can index them
// by class. The first name that cannot be found fails the whole, locks being looked up before
// excludes.
Result<NamedSections> Resolve(const ClassTable& table, const ScheduleFilters& f) {
  NamedSections n;
  n.Locked.resize(table.Classes.size());
  n.Excluded.resize(table.Classes.size());
  for (const auto& [names, into] : {std::pair{&f.Locks, &n.Locked}, std::pair{&f.Excludes, &n.Excluded}}) {
    for (const SectionName& name : *names) {
      const auto found = Find(table, name);
      if (!found) return Failure{found.Reason()};
      (*into)[found->first].push_back(found->second);
    }
  }
  return n;
}

bool Has(const std::vector<std::uint16_t>& v, std::uint16_t s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

Result<SectionName> ParseSectionName(std::string_view text) {
  // The last slash splits, so a course code may hold one itself: "A/B/02" is section 02 of A/B.
  const std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) return Failure{"\"" + std::string(text) + "\" is not of the form CODE/SECTION"};
  SectionName n{UpperCase(TrimBlanks(text.substr(0, slash))), UpperCase(TrimBlanks(text.substr(slash + 1)))};
  if (n.CourseCode.empty()) return Failure{"\"" + std::string(text) + "\" names no course code before the /"};
  if (n.SectionNumber.empty()) return Failure{"\"" + std::string(text) + "\" names no section after the /"};
  return n;
}

Result<ClockTime> ParseFilterTime(std::string_view text) {
  const std::string t = RemoveBlanks(text);
  const Failure bad{"\"" + std::string(text) + "\" is not a time of the form HH:MM (10:00 or 14:30)"};
  const std::size_t colon = t.find(':');
  if (colon == std::string::npos) return bad;
  // More than two characters after the colon mean a suffix: "10:00AM" has 7 characters, above 2 +
  // 3, while "10:00" has 5 and goes on to the 24-hour form.
  if (t.size() > colon + 3) {
    // "10:00AM": the form of the class fields.
    const ClockTime c = ParseTime(text);
    // A result of 0 counts as unreadable unless the text itself says 12:00 AM, the one time for
    // which 0 is accepted.
    if (c == 0 && !(t.starts_with("12:00") && UpperCase(t).ends_with("AM"))) return bad;
    return c;
  }
  const auto h = ReadWholeInteger(t.substr(0, colon));
  const auto m = ReadWholeInteger(t.substr(colon + 1));
  // The hour may have one or two characters but the minutes need two: "9:05" passes, "9:5" and
  // "24:00" do not.
  if (colon == 0 || colon > 2 || t.size() != colon + 3 || !h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59)
    return bad;
  return TimeAtMinute(*h * 60 + *m);
}

Result<DaySet> ParseFilterDays(std::string_view text) {
  const DaySet days = ParseDays(RemoveBlanks(text));
  if (days == 0) return Failure{"\"" + std::string(text) + "\" is not a set of days (such as F or MWF)"};
  return days;
}

// Keeps the field order of Atoms, so item i here describes atom i there.
std::vector<std::string> DescribeFilters(const ScheduleFilters& f) {
  std::vector<std::string> items;
  if (f.FreeDays != 0) items.push_back(FormatDays(f.FreeDays) + " free");
  if (f.NotBefore) items.push_back("starts at " + FormatTime(*f.NotBefore) + " or later");
  if (f.NotAfter) items.push_back("ends by " + FormatTime(*f.NotAfter));
  for (const SectionName& n : f.Locks) items.push_back(Named(n) + " locked");
  for (const SectionName& n : f.Excludes) items.push_back(Named(n) + " left out");
  return items;
}

Result<FilteredTable> ApplyFilters(const ClassTable& table, const ScheduleFilters& filters) {
  const auto named = Resolve(table, filters);
  if (!named) return Failure{named.Reason()};
  FilteredTable f;
  f.Table.Classes.reserve(table.Classes.size());
  f.Original.resize(table.Classes.size());
  for (std::size_t c = 0; c < table.Classes.size(); ++c) {
    const ClassRecord& from = table.Classes[c];
    // Copies the class whole, so that all but its sections carries over, then refills the sections
    // with those that pass.
    ClassRecord cls = from;
    cls.Sections.clear();
    const auto& locked = named->Locked[c];
    for (std::size_t s = 0; s < from.Sections.size(); ++s) {
      const auto index = static_cast<std::uint16_t>(s);
      // Several locks on one class are alternatives: locking 02 and 03 keeps both sections. A
      // section both locked and excluded is dropped by the next test.
      if (!locked.empty() && !Has(locked, index)) continue;
      if (Has(named->Excluded[c], index) || !MeetingsKeep(from.Sections[s], filters)) continue;
      cls.Sections.push_back(from.Sections[s]);
      // Pushed together with the section, so that both lists stay parallel. If sections 1 and 3 of
      // four are kept, Original[c] is {1, 3} and filtered section 1 means section 3.
      f.Original[c].push_back(index);
    }
    // A locked class is in every schedule, taken or not before.
    if (!locked.empty()) {
      cls.Optional = false;
      cls.OtherCompulsoryByte = 0;
    }
    // Has to follow the change to compulsory above: a locked optional class left without sections
    // must set NoneLeft, whereas an unlocked optional one can simply be left out.
    if (!from.Sections.empty() && cls.Sections.empty() && !cls.Optional) f.NoneLeft = true;
    f.Table.Classes.push_back(std::move(cls));
  }
  return f;
}

ScheduleCount CountFiltered(const FilteredTable& filtered, const Preferences& prefs, const StopCheck& stop) {
  if (filtered.NoneLeft) return {};
  return CountCompatibleSchedules(filtered.Table, prefs, stop);
}

Ranking RankFiltered(const FilteredTable& filtered, const Preferences& prefs, std::size_t k, const StopCheck& stop,
                     RankingWalk walk, RankingProgress* progress, const Ranking* counted, bool compact) {
  if (filtered.NoneLeft) return Ranking{};
  Ranking ranking = RankTimetables(filtered.Table, prefs, k, stop, walk, progress, counted, compact);
  // Once only: a second pass would use indices of the given table as if they were filtered ones.
  ToOriginal(filtered, ranking);
  return ranking;
}

std::vector<std::uint16_t> ToOriginal(const FilteredTable& filtered, const std::vector<std::uint16_t>& sections) {
  std::vector<std::uint16_t> out(sections.size(), NoSection);
  for (std::size_t c = 0; c < sections.size(); ++c)
    if (sections[c] != NoSection) out[c] = filtered.Original[c][sections[c]];
  return out;
}

void ToOriginal(const FilteredTable& filtered, ScheduleList& list) {
  ScheduleList mapped(list.ClassCount());
  mapped.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    mapped.Append(ToOriginal(filtered, std::vector<std::uint16_t>(list[i].begin(), list[i].end())));
  // The new list does not inherit this mark; without it a list cut short would pass for a complete
  // one.
  mapped.SetIncomplete(list.Incomplete());
  list = std::move(mapped);
}

void ToOriginal(const FilteredTable& filtered, Ranking& ranking) {
  // The compact entries are handed the index map, while those in Best are rewritten in place
  // below.
  if (!ranking.Entries.Empty()) ranking.Entries.SetOriginal(filtered.Original);
  for (RankedTimetable& e : ranking.Best) {
    e.Sections = ToOriginal(filtered, e.Sections);
    for (std::size_t c = 0; c < e.Alternatives.size(); ++c)
      for (std::uint16_t& s : e.Alternatives[c]) s = filtered.Original[c][s];
  }
}

bool KeepsFilters(const ClassTable& table, const std::vector<std::uint16_t>& sections, const ScheduleFilters& filters) {
  const auto named = Resolve(table, filters);
  if (!named) return false;
  for (std::size_t c = 0; c < sections.size(); ++c) {
    const std::uint16_t s = sections[c];
    // Comes before the skip of classes not taken, because leaving out a locked class breaks its
    // lock.
    if (!named->Locked[c].empty() && (s == NoSection || !Has(named->Locked[c], s))) return false;
    if (s == NoSection) continue;
    if (Has(named->Excluded[c], s) || !MeetingsKeep(table.Classes[c].Sections[s], filters)) return false;
  }
  return true;
}

FilterExplanation ExplainFilters(const ClassTable& table, const Preferences& prefs, const ScheduleFilters& filters,
                                 const StopCheck& stop) {
  // Counts enough for every set of one or two of ten filters; when none of
  // the sets tried leaves nothing, the whole set is named. Sets are made of
  // the first kMostAtoms filters only.
  constexpr int kMostCounts = 64;
  constexpr std::size_t kMostAtoms = 20;
  // The sections named as the table writes them.
  ScheduleFilters named = filters;
  // A name that is not found stays as typed. ApplyFilters then fails for each set that holds it,
  // and count returns its initial value for that set.
  for (auto* names : {&named.Locks, &named.Excludes})
    for (SectionName& name : *names)
      if (const auto found = Find(table, name))
        name = {table.Classes[found->first].CourseCode,
                table.Classes[found->first].Sections[found->second].SectionNumber};
  const std::vector<ScheduleFilters> atoms = Atoms(named);
  FilterExplanation why;
  std::map<std::uint64_t, BigCount> counted;
  // Counts only sets not yet in counted. Ten filters need 57: the full set, the empty one, 10
  // singles and 45 pairs, which fits in kMostCounts.
  int counts = 0;
  // Remembers each set's count, so that asking again costs nothing. After a stop no new count is
  // started and the number returned means nothing, so callers must look at why.Stopped before they
  // report it.
  auto count = [&](std::uint64_t mask) -> BigCount {
    if (const auto at = counted.find(mask); at != counted.end()) return at->second;
    ++counts;
    BigCount n;
    if (const auto f = ApplyFilters(table, Combined(atoms, mask)); f && !why.Stopped) {
      const ScheduleCount c = CountFiltered(*f, prefs, stop);
      n = c.Schedules;
      why.Stopped = c.Stopped;
    }
    return counted[mask] = n;
  };
  const std::size_t n = std::min(atoms.size(), kMostAtoms);
  // Three filters give 7 (binary 111). Beyond kMostAtoms the n low bits would miss the later
  // filters, so all ones is used, which Combined reads as every one.
  const std::uint64_t all = atoms.size() > kMostAtoms ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  why.Leaves = count(all);
  if (why.Stopped || why.Leaves != BigCount(0)) return why;
  // Without this check the first single filter would be blamed for a table that has no schedule
  // anyway.
  if (count(0) == BigCount(0)) {
    why.Message = "there is no compatible schedule even without the filters";
    return why;
  }
  // The smallest set that leaves nothing: sets of one, then of two, ...
  std::uint64_t culprit = all;
  // Sizes go up, so the first set that leaves nothing is a smallest one. Size n is not tried, as
  // culprit already starts as the whole set.
  for (std::size_t size = 1; size < n && culprit == all && counts < kMostCounts; ++size) {
    for (std::uint64_t mask = (std::uint64_t{1} << size) - 1; mask < (std::uint64_t{1} << n);) {
      if (count(mask) == BigCount(0)) {
        culprit = mask;
        break;
      }
      if (why.Stopped || counts >= kMostCounts) break;
      // The next mask of as many bits (Gosper).
      const std::uint64_t low = mask & (~mask + 1), ripple = mask + low;
      // From 6 (0110): low is 2, ripple is 8, (6 ^ 8) >> 2 is 3 and 3 / 2 is 1, so the next mask
      // is 9 (1001).
      mask = ripple | (((mask ^ ripple) >> 2) / low);
    }
  }
  // A count that was stopped may have read as zero and set culprit, so this must come before any
  // message is built.
  if (why.Stopped) return why;
  std::vector<std::string> does;
  // Runs over all the atoms, not just the first n, so that the whole set also names those past
  // kMostAtoms.
  for (std::size_t i = 0; i < atoms.size(); ++i)
    if (culprit == all || (i < 64 && culprit >> i & 1)) does.push_back(Does(atoms[i], false));
  // A long list would fill the screen; past a few it is only counted.
  constexpr std::size_t kMostNamed = 6;
  why.Message =
      "no compatible schedule " +
      (does.size() > kMostNamed ? "keeps these " + std::to_string(does.size()) + " filters together" : JoinAnd(does));
  // What the set leaves without each of its filters, the last left out
  // first, so that a pair reads in its own order.
  const int size = std::popcount(culprit);
  // A single filter has no partner to compare with, and above four the details would grow long.
  // All ones has 64 bits set and so returns here too.
  if (size < 2 || size > 4) return why;
  for (std::size_t i = n; i-- > 0;) {
    if (!(culprit >> i & 1)) continue;
    const std::uint64_t rest = culprit & ~(std::uint64_t{1} << i);
    std::vector<std::string> keeping;
    for (std::size_t j = 0; j < n; ++j)
      if (rest >> j & 1) keeping.push_back(Does(atoms[j], true));
    // Already in counted: the loop above went through every set one smaller before it settled on
    // this size, and none of them left nothing.
    const BigCount left = count(rest);
    if (why.Stopped) return why;
    why.Message += "; " + JoinAnd(keeping) + (size == 2 ? " alone leaves " : " together leave ") + GroupedCount(left);
  }
  return why;
}
