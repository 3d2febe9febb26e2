#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "console/Console.h"
#include "model/ClockTime.h"
#include "search/Enumeration.h"

// The straightforward search that the product's pruned search must agree
// with: every combination in odometer order, one dot each, each tested on
// its own: every meeting of every chosen section against every meeting of
// every other, on every day of the week, and every chosen section's links
// against the sections chosen.
namespace reference {

struct Meeting {
  DaySet Days;
  int First, Last;
};

inline int ClampedMinute(ClockTime t) { return std::clamp(MinuteIndex(t), 0, 1440); }

inline std::vector<Meeting> SpansOf(const SectionRecord& s) {
  std::vector<Meeting> out;
  const auto add = [&](DaySet days, ClockTime start, ClockTime end) {
    const int first = ClampedMinute(start);
    out.push_back({static_cast<DaySet>(days & 0x7F), first, std::max(first, ClampedMinute(end))});
  };
  add(s.Days, s.StartTime, s.EndTime);
  for (const MeetingRecord& m : s.MoreMeetings) add(m.Days, m.StartTime, m.EndTime);
  return out;
}

inline bool Clash(const SectionRecord& a, const SectionRecord& b) {
  for (const Meeting& x : SpansOf(a))
    for (const Meeting& y : SpansOf(b))
      if ((x.Days & y.Days) != 0 && x.First <= y.Last && y.First <= x.Last) return true;
  return false;
}

// Whether the links of section s of class k are met by the sections chosen
// (chosen[j]: class j's section, null for none): its links all name one
// other class, the first of that course code, and the section chosen there
// has one of the numbers named.
inline bool LinksMet(const std::vector<ClassRecord>& classes, std::size_t k, const SectionRecord& s,
                     const std::vector<const SectionRecord*>& chosen) {
  if (s.Links.empty()) return true;
  std::size_t other = classes.size();
  for (std::size_t j = 0; j < classes.size() && other == classes.size(); ++j)
    if (classes[j].CourseCode == s.Links.front().CourseCode) other = j;
  if (other == classes.size() || other == k) return false;
  for (const SectionLink& l : s.Links)
    if (l.CourseCode != s.Links.front().CourseCode) return false;
  const SectionRecord* with = chosen[other];
  if (with == nullptr) return false;
  for (const SectionLink& l : s.Links)
    if (l.SectionNumber == with->SectionNumber) return true;
  return false;
}

// The enumeration state of one class in the working copy.
struct Cursor {
  std::size_t Current = 0;  // index of the chosen section; Sections.size() means none
  std::uint8_t LeftOutPending = 1;
};

// The preferences play no part: a clash on any day is a clash.
inline EnumerationOutcome FindCompatibleSchedules(Console& con, const ClassTable& table, const Preferences& /*prefs*/,
                                                  ScheduleList& list) {
  const int n = table.ClassCount();
  list.Reset(n);
  EnumerationOutcome outcome;
  con.Write("Calculating all possible schedules");
  con.Flush();
  const std::vector<ClassRecord> copy = table.Classes;
  std::vector<Cursor> cursor(static_cast<std::size_t>(n));
  std::vector<const SectionRecord*> chosen(static_cast<std::size_t>(n));
  auto section = [&](int k) -> const SectionRecord* {
    const auto& sections = copy[static_cast<std::size_t>(k - 1)].Sections;
    const std::size_t c = cursor[static_cast<std::size_t>(k - 1)].Current;
    return c < sections.size() ? &sections[c] : nullptr;
  };
  std::vector<std::uint16_t> schedule(static_cast<std::size_t>(n));
  int level = n;
  while (level > 0) {
    con.Write(".");
    con.Flush();
    outcome.Tried += 1;
    level = n;
    for (int i = 1; i <= n; ++i) chosen[static_cast<std::size_t>(i - 1)] = section(i);
    bool fits = true;
    for (int i = 0; i < n && fits; ++i) {
      const SectionRecord* a = chosen[static_cast<std::size_t>(i)];
      if (a == nullptr) continue;
      fits = LinksMet(copy, static_cast<std::size_t>(i), *a, chosen);
      for (int j = i + 1; j < n && fits; ++j)
        if (const SectionRecord* b = chosen[static_cast<std::size_t>(j)]) fits = !Clash(*a, *b);
    }
    if (fits) {
      for (int i = 1; i <= n; ++i) {
        const SectionRecord* s = section(i);
        schedule[static_cast<std::size_t>(i - 1)] =
            s ? static_cast<std::uint16_t>(cursor[static_cast<std::size_t>(i - 1)].Current) : NoSection;
      }
      list.Append(ScheduleRecord(schedule.data(), schedule.size()));
      ++outcome.Found;
    }
    // Advance the odometer from the fastest class, carrying to slower ones.
    while (level > 0) {
      const ClassRecord& cls = copy[static_cast<std::size_t>(level - 1)];
      Cursor& c = cursor[static_cast<std::size_t>(level - 1)];
      if (c.Current < cls.Sections.size()) ++c.Current;
      if (c.Current < cls.Sections.size()) break;
      if (cls.Optional == 1 && !cls.Sections.empty() && c.LeftOutPending == 1) {
        c.LeftOutPending = 0;
        break;
      }
      c.Current = 0;
      c.LeftOutPending = 1;
      --level;
    }
  }
  con.WriteLine();
  con.WriteLine(CountLine(outcome));
  return outcome;
}

}  // namespace reference
