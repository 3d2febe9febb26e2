#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "model/ClassTable.h"
#include "model/ClockTime.h"
#include "model/Preferences.h"
#include "model/Schedule.h"
#include "search/Enumeration.h"
#include "support/Records.h"

// Builders for the class sets of the enumeration tests and benchmarks.
namespace classsets {

// "C1", "C2", ... (appending sidesteps a false -Wrestrict of GCC 12 on "C" + s).
inline std::string Code(int k) {
  std::string code = "C";
  code += std::to_string(k);
  return code;
}

// The section with one more meeting.
inline SectionRecord WithMeeting(SectionRecord s, ClockTime start, ClockTime end, DaySet days, std::string text = {}) {
  s.MoreMeetings.push_back({std::move(text), start, end, days});
  return s;
}

// The section with links to the sections named (course code, section).
inline SectionRecord WithLinks(SectionRecord s, std::vector<SectionLink> links) {
  s.Links = std::move(links);
  return s;
}

// classes x sections, every section of class k on Monday in its own hour, so
// every combination fits.
inline ClassTable AllCompatible(int classes, int sections) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s)
      list.push_back(Section(TimeAtMinute(k * 60), TimeAtMinute(k * 60 + 50), Mon, std::to_string(s + 1)));
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
  return t;
}

struct RandomShape {
  int MaxClasses = 6;
  int MaxSections = 4;
  int FirstMinute = 7 * 60;
  int LastMinute = 20 * 60;
  int MinLength = 0;
  int MaxLength = 170;
  int MaxDays = 3;
  double OptionalShare = 0.3;
  // Sections that meet once or twice more, and classes whose sections go
  // only with sections of another class (0: none; no random draw is spent
  // on them, so a shape without them gives the sets it always gave).
  double MoreMeetingsShare = 0;
  double LinkedShare = 0;
};

// A random class set: sections on random days at random times (some
// sharing boundary minutes, some of a single minute), some classes
// optional, some without sections.
inline ClassTable RandomClassSet(std::mt19937& rng, const RandomShape& shape) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  const int classes = pick(1, shape.MaxClasses);
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    const int sections = pick(0, 5) == 0 ? 0 : pick(1, shape.MaxSections);
    for (int s = 0; s < sections; ++s) {
      // Five-minute steps make shared boundary minutes common.
      const int start = shape.FirstMinute + 5 * pick(0, (shape.LastMinute - shape.FirstMinute) / 5);
      const int end = std::min(start + 5 * pick(shape.MinLength / 5, shape.MaxLength / 5), 23 * 60 + 59);
      DaySet days = 0;
      for (int d = pick(1, shape.MaxDays); d > 0; --d) days = static_cast<DaySet>(days | (1u << pick(0, 6)));
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(end), days, std::to_string(s + 1)));
      if (shape.MoreMeetingsShare > 0 && std::bernoulli_distribution(shape.MoreMeetingsShare)(rng))
        for (int m = pick(1, 2); m > 0; --m) {
          const int mStart = shape.FirstMinute + 5 * pick(0, (shape.LastMinute - shape.FirstMinute) / 5);
          const int mEnd = std::min(mStart + 5 * pick(shape.MinLength / 5, shape.MaxLength / 5), 23 * 60 + 59);
          list.back().MoreMeetings.push_back(
              {"", TimeAtMinute(mStart), TimeAtMinute(mEnd), static_cast<DaySet>(1u << pick(0, 6))});
        }
    }
    t.Classes.push_back(
        Class(Code(k + 1), std::move(list), {.Optional = std::bernoulli_distribution(shape.OptionalShare)(rng)}));
  }
  if (shape.LinkedShare > 0 && classes > 1)
    for (int k = 0; k < classes; ++k) {
      if (!std::bernoulli_distribution(shape.LinkedShare)(rng)) continue;
      int other = pick(0, classes - 2);
      other += other >= k ? 1 : 0;
      // Now and then a link to a class or a section that is not there.
      const bool missingClass = pick(0, 19) == 0;
      const int named =
          static_cast<int>(t.Classes[static_cast<std::size_t>(other)].Sections.size()) + (pick(0, 9) == 0 ? 1 : 0);
      for (SectionRecord& s : t.Classes[static_cast<std::size_t>(k)].Sections) {
        if (pick(0, 4) == 0 || named == 0) continue;
        for (int l = pick(1, 2); l > 0; --l)
          s.Links.push_back({missingClass ? "NONE" : Code(other + 1), std::to_string(pick(1, named))});
      }
    }
  return t;
}

// The three shapes of the small generated sets that the ranking and the
// counts are checked on against every stored schedule: crowded mornings,
// long sections with many optional classes, one-day sections.
inline constexpr RandomShape SmallSetShapes[] = {
    {.MaxClasses = 7, .MaxSections = 5, .FirstMinute = 8 * 60, .LastMinute = 14 * 60, .MaxDays = 3},
    {.MaxClasses = 6, .MaxSections = 5, .MaxLength = 90, .MaxDays = 2, .OptionalShare = 0.5},
    {.MaxClasses = 8, .MaxSections = 4, .MinLength = 30, .MaxLength = 60, .MaxDays = 1, .OptionalShare = 0.2},
};

// A search progress that shows nothing.
struct QuietProgress : SearchProgress {
  void Tried(const BigCount&) override {}
};

// Every compatible schedule, found by the search of "[1]" without a bound.
inline ScheduleList AllSchedules(const ClassTable& t, const Preferences& p) {
  QuietProgress quiet;
  ScheduleList all;
  FindCompatibleSchedules(t, p, all, quiet, std::size_t{1} << 40);
  return all;
}

// classes x sections on weekdays: each section starts on the hour or the
// half hour between firstHour and lastHour, lasts minutes and meets on one
// to maxDays of Monday to Friday.
inline ClassTable RandomWeek(std::mt19937& rng, int classes, int sections, int firstHour, int lastHour, int minutes,
                             int maxDays) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const int start = 60 * pick(firstHour, lastHour) + 30 * pick(0, 1);
      DaySet days = 0;
      for (int d = pick(1, maxDays); d > 0; --d) days = static_cast<DaySet>(days | (1u << pick(0, 4)));
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + minutes), days, std::to_string(s + 1)));
    }
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
  return t;
}

// The adversarial families of the search: class sets whose clashes hide
// behind classes that fit with anything, so that a search that only looks
// at the choice just made meets the same dead end under every prefix.

// count sections of the same minutes on the same days.
inline std::vector<SectionRecord> Repeated(int count, int firstMinute, int minutes, DaySet days) {
  std::vector<SectionRecord> list;
  for (int s = 0; s < count; ++s)
    list.push_back(
        Section(TimeAtMinute(firstMinute), TimeAtMinute(firstMinute + minutes), days, std::to_string(s + 1)));
  return list;
}

// Free class i (0 to 49): sections on Thursday in a quarter hour of its own
// from 6:00 AM, so it clashes with no other free class.
inline ClassRecord FreeClass(int i, int sections, bool optional = false) {
  return Class("F" + std::to_string(i + 1), Repeated(sections, 360 + 15 * i, 10, Thu), {.Optional = optional});
}

// free classes of `sections`, then two compulsory classes whose sections
// always clash (a pair deep in the odometer).
inline ClassTable DeepPair(int free, int sections, int pairSections) {
  ClassTable t;
  for (int i = 0; i < free; ++i) t.Classes.push_back(FreeClass(i, sections));
  for (int k = 0; k < 2; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < pairSections; ++s)
      list.push_back(Section(TimeAtMinute(540 + 5 * s), TimeAtMinute(600 + 5 * s), Mon | Wed, std::to_string(s + 1)));
    t.Classes.push_back(Class("P" + std::to_string(k + 1), std::move(list)));
  }
  return t;
}

// free classes, then `holes` + 1 compulsory classes that must each take one
// of `holes` Monday hours (a pigeonhole: no schedule), or as many classes as
// hours when spare is true (holes! schedules).
inline ClassTable Pigeonhole(int free, int sections, int holes, bool spare = false, bool freeOptional = false) {
  ClassTable t;
  for (int i = 0; i < free; ++i) t.Classes.push_back(FreeClass(i, sections, freeOptional));
  for (int k = 0; k < holes + (spare ? 0 : 1); ++k) {
    std::vector<SectionRecord> list;
    for (int h = 0; h < holes; ++h) {
      const int hour = 8 + (h + k) % holes;  // a different order per class
      list.push_back(Section(TimeAtMinute(60 * hour), TimeAtMinute(60 * hour + 50), Mon, std::to_string(h + 1)));
    }
    t.Classes.push_back(Class("H" + std::to_string(k + 1), std::move(list)));
  }
  return t;
}

// A key class whose first sections all take Monday at 8 PM and whose last
// one does not, then free classes, then three classes sharing Monday's 6, 7
// and 8 PM: the only schedules lie behind the key class's last section.
inline ClassTable HiddenSchedules(int free, int sections, int keySections) {
  ClassTable t;
  std::vector<SectionRecord> key = Repeated(keySections - 1, 20 * 60, 50, Mon);
  key.push_back(Section(TimeAtMinute(7 * 60), TimeAtMinute(7 * 60 + 50), Fri, std::to_string(keySections)));
  t.Classes.push_back(Class("KEY", std::move(key)));
  for (int i = 0; i < free; ++i) t.Classes.push_back(FreeClass(i, sections));
  for (int k = 0; k < 3; ++k) {
    std::vector<SectionRecord> list;
    for (int h = 0; h < 3; ++h)
      list.push_back(
          Section(TimeAtMinute(60 * (18 + h)), TimeAtMinute(60 * (18 + h) + 50), Mon, std::to_string(h + 1)));
    t.Classes.push_back(Class("T" + std::to_string(k + 1), std::move(list)));
  }
  return t;
}

// Section s (numbered from 1) of one minute at minute m on Tuesday.
inline SectionRecord TuesdayMinute(int m, int s) {
  return Section(TimeAtMinute(m), TimeAtMinute(m), Tue, std::to_string(s + 1));
}

// `first` classes of `sections` one-minute Tuesday sections from 8:00 on,
// one after another.
inline void AddTuesdayMinuteClasses(ClassTable& t, int first, int sections) {
  for (int k = 0; k < first; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) list.push_back(TuesdayMinute(480 + sections * k + s, s));
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
}

// The last class of those sets: first * sections sections, each meeting one
// section of the Tuesday minute classes.
inline void AddMinuteSink(ClassTable& t, int first, int sections) {
  std::vector<SectionRecord> sink;
  for (int s = 0; s < first * sections; ++s) sink.push_back(TuesdayMinute(480 + s, s));
  t.Classes.push_back(Class("SINK", std::move(sink)));
}

// `first` classes of `sections` one-minute Tuesday sections, each section
// meeting one section of a last class of first * sections; before it, three
// classes sharing two Monday hours. Every prefix narrows the last class
// differently, so no state of the walk repeats.
inline ClassTable DistinctStates(int first, int sections) {
  ClassTable t;
  AddTuesdayMinuteClasses(t, first, sections);
  for (int k = 0; k < 3; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < 4; ++s)
      list.push_back(Section(s < 2 ? 18.0 : 19.0, s < 2 ? 18.50 : 19.50, Mon | Tue, std::to_string(s + 1)));
    t.Classes.push_back(Class("T" + std::to_string(k + 1), std::move(list)));
  }
  AddMinuteSink(t, first, sections);
  return t;
}

// A dead end behind easy classes whose states never repeat: `first`
// classes of `sections` one-minute Tuesday sections, each section meeting one
// section of a last class of first * sections (always room: every prefix
// narrows that class differently); between them `holes` + 1 classes that
// must each take one of `holes` Monday hours, no pair of which always clashes
// (a pigeonhole: no schedule). The pigeonhole's classes have at least as many
// choices as the easy ones, so a search that takes the class with the fewest
// choices first meets the pigeonhole again under every easy prefix.
inline ClassTable PigeonholeBehindDistinctStates(int first, int sections, int holes) {
  ClassTable t;
  AddTuesdayMinuteClasses(t, first, sections);
  for (auto& c : Pigeonhole(0, 0, holes).Classes) t.Classes.push_back(c);
  AddMinuteSink(t, first, sections);
  return t;
}

// A dead end that only some prefixes make, among classes whose states never
// repeat: a key class whose first section takes one of `holes` Monday hours
// and whose second lies on Friday; `first` classes of `sections` one-minute
// Tuesday sections; `holes` classes that must each take one of those hours
// (room for all only when the key is on Friday); and a last class of first *
// sections, each meeting one section of the Tuesday classes. Under the key's
// first section every Tuesday prefix meets the same dead hours, each time
// with the last class narrowed differently.
inline ClassTable DeadEndUnderDistinctStates(int first, int sections, int holes) {
  ClassTable t;
  t.Classes.push_back(
      Class("KEY", {Section(TimeAtMinute(60 * (8 + holes - 1)), TimeAtMinute(60 * (8 + holes - 1) + 50), Mon, "1"),
                    Section(TimeAtMinute(7 * 60), TimeAtMinute(7 * 60 + 50), Fri, "2")}));
  AddTuesdayMinuteClasses(t, first, sections);
  for (auto& c : Pigeonhole(0, 0, holes, true).Classes) t.Classes.push_back(c);
  AddMinuteSink(t, first, sections);
  return t;
}

// One class of `wide` random sections, then `others` small random classes;
// or, with clash set, two wide classes whose sections always clash.
inline ClassTable WideClasses(std::mt19937& rng, int wide, int others, bool clash) {
  ClassTable t;
  if (clash) {
    t.Classes.push_back(Class("W1", Repeated(wide, 600, 60, Tue | Thu)));
    t.Classes.push_back(Class("W2", Repeated(wide, 630, 60, Thu)));
    return t;
  }
  ClassTable w = RandomWeek(rng, 1, wide, 8, 18, 50, 2);
  t.Classes.push_back(w.Classes[0]);
  ClassTable rest = RandomWeek(rng, others, 3, 8, 12, 80, 2);
  for (auto& c : rest.Classes) t.Classes.push_back(c);
  return t;
}

// The sliding windows: `classes` classes whose sections are all one window
// of `minutes` sliding in steps of `step` minutes from firstMinute, `starts`
// starts in all, on `days`. Only as many classes fit as windows that leave
// each other room (both ends of a section count, so a window that ends
// when the next begins clashes with it): with 50 minutes in steps of 5
// over 97 starts, nine fit and ten do not.
inline ClassTable SlidingWindows(int classes, int starts, int minutes, int step, DaySet days = Mon,
                                 int firstMinute = 8 * 60, bool optional = false) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < starts; ++s) {
      const int start = firstMinute + step * s;
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + minutes), days, std::to_string(s + 1)));
    }
    t.Classes.push_back(Class("W" + std::to_string(k + 1), std::move(list), {.Optional = optional}));
  }
  return t;
}

// The sliding windows spread over days: the same windows as SlidingWindows
// on each day of `days`, every section on one day only. The per-day count
// does not decide them: with 50 minutes in steps of 5 over 97 starts on
// Monday and Tuesday, 18 fit and 19 do not.
inline ClassTable SpreadWindows(int classes, int starts, int minutes, int step, DaySet days) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int d = 0; d < 7; ++d) {
      if (((days >> d) & 1) == 0) continue;
      for (int s = 0; s < starts; ++s) {
        const int start = 8 * 60 + step * s;
        list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + minutes), static_cast<DaySet>(1u << d),
                               std::to_string(list.size() + 1)));
      }
    }
    t.Classes.push_back(Class("W" + std::to_string(k + 1), std::move(list)));
  }
  return t;
}

// The sliding windows of Monday, each class with one more section, an
// "escape" on Friday at one hour that every class shares: at most one class
// takes it, so nine windows and the escape fit ten classes, and eleven do
// not fit.
inline ClassTable WindowsWithEscape(int classes) {
  ClassTable t = SlidingWindows(classes, 97, 50, 5);
  for (ClassRecord& c : t.Classes) c.Sections.push_back(Section(TimeAtMinute(600), TimeAtMinute(650), Fri, "98"));
  return t;
}

// The classes of b after those of a.
inline ClassTable Joined(ClassTable a, const ClassTable& b) {
  for (const ClassRecord& c : b.Classes) a.Classes.push_back(c);
  return a;
}

// `classes` classes of `sections` each, every section clashing with every
// other: all on Wednesday from 10:00 for an hour, or at one of `times`
// starts a minute apart (at most 61: all still share 11:00). The first
// `compulsory`
// classes must be taken, the others are optional: with none compulsory a
// schedule takes one section of one class, or nothing.
inline ClassTable AllClashing(int classes, int sections, int compulsory = 0, int times = 1) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const int start = 600 + s % times;
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + 60), Wed, std::to_string(s + 1)));
    }
    t.Classes.push_back(Class("A" + std::to_string(k + 1), std::move(list), {.Optional = k >= compulsory}));
  }
  return t;
}

// A large university's term: classes of many sections on the usual day
// patterns (MWF 50 minutes, TuTh 75, and others), on the hour or half hour
// from 8 AM to 8 PM, the last ones optional.
inline ClassTable LargeTerm(std::mt19937& rng, int classes, int sections, int optional) {
  struct Pattern {
    DaySet days;
    int minutes;
  };
  const Pattern patterns[] = {{Mon | Wed | Fri, 50},
                              {Tue | Thu, 75},
                              {Mon | Wed, 75},
                              {Tue | Thu, 75},
                              {Mon | Wed | Fri, 50},
                              {Thu, 75},
                              {Wed, 50},
                              {Mon, 50},
                              {Fri, 50}};
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const Pattern& p = patterns[pick(0, 8)];
      const int start = 60 * pick(8, 19) + 30 * pick(0, 1);
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + p.minutes), p.days, std::to_string(s + 1)));
    }
    ClassRecord c = Class(Code(k + 1), std::move(list));
    c.Credits = 3;
    c.Optional = k >= classes - optional ? 1 : 0;
    t.Classes.push_back(std::move(c));
  }
  return t;
}

// Random preferences: every rating 0 to 10, some neutral, other preferred
// times, day sets and credits, sometimes wanted breaks and the whole week.
inline Preferences RandomPreferences(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto weight = [&] { return pick(0, 3) == 0 ? 0.0 : (pick(0, 10) - 5) / 5.0; };
  Preferences p;
  for (double* w : {&p.CompactWeight, &p.EvenSpreadWeight, &p.StartAtWeight, &p.StartBeforeWeight, &p.StartAfterWeight,
                    &p.EndAtWeight, &p.EndBeforeWeight, &p.EndAfterWeight, &p.ExactCreditsWeight, &p.FewerCreditsWeight,
                    &p.MoreCreditsWeight})
    *w = weight();
  p.OptimumCredits = static_cast<std::int16_t>(pick(0, 20));
  p.EndAsSoonAsPossible = static_cast<std::uint8_t>(pick(0, 1));
  p.PreferredStart = TimeAtMinute(pick(7 * 60, 12 * 60));
  p.PreferredEnd = TimeAtMinute(pick(12 * 60, 20 * 60));
  p.MostHoursDays = static_cast<DaySet>(pick(0, 127));
  p.LeastHoursDays = static_cast<DaySet>(pick(0, 127));
  p.LastDay = pick(0, 3) == 0 ? 6 : 4;
  for (int b = pick(0, 2); b > 0; --b) {
    const int start = pick(8 * 60, 16 * 60);
    p.WantedBreaks.push_back(SectionRecord{std::to_string(pick(0, 10)), std::to_string(b), TimeAtMinute(start),
                                           TimeAtMinute(start + pick(10, 120)), static_cast<DaySet>(pick(1, 127))});
  }
  return p;
}

// The timetable of a schedule: per class what its section is for folding
// ("" for none): the days and minutes of every meeting, its links, and the
// sections of other classes whose links name it; equal for schedules that
// fold into one entry.
using Timetable = std::vector<std::string>;
inline Timetable TimetableOf(const ClassTable& t, ScheduleRecord s) {
  Timetable tt;
  for (int k = 1; k <= t.ClassCount(); ++k) {
    const SectionRecord* sec = SectionOf(t, s, k);
    std::string key;
    if (sec) {
      const auto meeting = [&](DaySet days, ClockTime start, ClockTime end) {
        key += std::to_string(days) + " " + std::to_string(MinuteIndex(start)) + "-" +
               std::to_string(MinuteIndex(end)) + ";";
      };
      meeting(sec->Days, sec->StartTime, sec->EndTime);
      for (const MeetingRecord& m : sec->MoreMeetings) meeting(m.Days, m.StartTime, m.EndTime);
      key += "|";
      for (const SectionLink& l : sec->Links) key += l.CourseCode + "/" + l.SectionNumber + ";";
      key += "|";
      const std::string& code = t.Class(k).CourseCode;
      for (int j = 1; j <= t.ClassCount(); ++j)
        for (std::size_t o = 0; o < t.Class(j).Sections.size(); ++o)
          for (const SectionLink& l : t.Class(j).Sections[o].Links)
            if (l.CourseCode == code && l.SectionNumber == sec->SectionNumber)
              key += std::to_string(j) + "/" + std::to_string(o) + ";";
    }
    tt.push_back(key);
  }
  return tt;
}

}  // namespace classsets
