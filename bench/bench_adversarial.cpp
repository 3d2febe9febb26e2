// The class sets built to make a schedule search crawl, each searched by the
// product method (alone, and end to end through the console with the no-fit
// explanation) and by the straightforward reference where it can finish
// (otherwise its time is estimated from its measured rate).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/ScriptedBackend.h"
#include "screens/ProgramState.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/Infeasibility.h"
#include "search/ReferenceEnumeration.h"
#include "search/ranking/Ranking.h"
#include "shell/BestSchedule.h"
#include "shell/ConsoleSearch.h"

using namespace classsets;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Row {
  std::string Name;
  ClassTable Table;
};

// Six classes of 40 sections spread over the week, then two that must be
// taken and always clash.
ClassTable RealisticThenPair(int realistic) {
  std::mt19937 rng(11);
  ClassTable t = RandomWeek(rng, realistic, 40, 8, 17, 80, 3);
  ClassTable pair = DeepPair(0, 1, 6);
  for (auto& c : pair.Classes) t.Classes.push_back(c);
  return t;
}

// Six classes of ten sections, nine of which take a few minutes of Monday
// 8 PM; then six classes that share Monday's 3 to 8 PM: only the prefix that
// takes the tenth section everywhere leaves room, for 6! = 720 schedules.
ClassTable BehindDeadPrefixes() {
  ClassTable t;
  for (int k = 0; k < 6; ++k) {
    std::vector<SectionRecord> list = Repeated(9, 20 * 60 + 8 * k, 5, Mon);
    list.push_back(Section(TimeAtMinute(7 * 60 + 8 * k), TimeAtMinute(7 * 60 + 8 * k + 5), Fri, "10"));
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
  ClassTable last = Pigeonhole(0, 1, 6, true);
  for (auto& c : last.Classes) {
    for (auto& s : c.Sections) {
      s.StartTime = TimeAtMinute(MinuteIndex(s.StartTime) + 7 * 60);
      s.EndTime = TimeAtMinute(MinuteIndex(s.EndTime) + 7 * 60);
    }
    t.Classes.push_back(c);
  }
  return t;
}

ClassTable OneWide(int sections) {
  std::mt19937 rng(5);
  return RandomWeek(rng, 1, sections, 7, 20, 50, 3);
}

// Each class in its own band of twenty minutes, sections on one or two
// weekdays: neighbours clash now and then, most combinations fit.
ClassTable ManyWide(int classes, int sections) {
  std::mt19937 rng(3);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const int start = 360 + 20 * k + pick(0, 14);
      const DaySet days = static_cast<DaySet>((1u << pick(0, 4)) | (1u << pick(0, 4)));
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + pick(10, 25)), days, std::to_string(s + 1)));
    }
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
  return t;
}

// lectures classes of 10 sections over the week, each followed by its lab
// class of 30 sections, three for each lecture section and each going only
// with it; then, when clash is set, two compulsory classes that always clash.
ClassTable LecturesWithLabs(int lectures, bool clash) {
  std::mt19937 rng(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  for (int k = 0; k < lectures; ++k) {
    const std::string code = "LEC" + std::to_string(k + 1);
    std::vector<SectionRecord> lecture, labs;
    for (int s = 0; s < 10; ++s) {
      const int start = 60 * pick(8, 17);
      const DaySet days = static_cast<DaySet>((1u << pick(0, 4)) | (1u << pick(0, 4)));
      lecture.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + 50), days, std::to_string(s + 1)));
      for (int l = 0; l < 3; ++l) {
        const int at = 60 * pick(8, 19);
        labs.push_back(
            WithLinks(Section(TimeAtMinute(at), TimeAtMinute(at + 110), static_cast<DaySet>(1u << pick(0, 4)),
                              std::to_string(s + 1) + static_cast<char>('A' + l)),
                      {{code, std::to_string(s + 1)}}));
      }
    }
    t.Classes.push_back(Class(code, std::move(lecture)));
    t.Classes.push_back(Class(code + "L", std::move(labs)));
  }
  if (clash)
    for (auto& c : DeepPair(0, 1, 6).Classes) t.Classes.push_back(c);
  return t;
}

// The table with every section meeting once more, for one minute of Sunday
// night that no other class takes: the same schedules, every clash test on
// the road of sections that meet more than once.
ClassTable MeetingOnceMore(ClassTable t) {
  for (std::size_t k = 0; k < t.Classes.size(); ++k)
    for (SectionRecord& s : t.Classes[k].Sections)
      s = WithMeeting(s, TimeAtMinute(22 * 60 + static_cast<int>(k)), TimeAtMinute(22 * 60 + static_cast<int>(k)), Sun);
  return t;
}

// classes of sections meeting twice a week, a lecture on one or two weekdays
// and a tutorial on another, spread over the day.
ClassTable TwiceAWeek(int classes, int sections) {
  std::mt19937 rng(29);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const int start = 30 * pick(16, 36), tutorial = 30 * pick(16, 38);
      const DaySet days = static_cast<DaySet>((1u << pick(0, 4)) | (1u << pick(0, 4)));
      list.push_back(WithMeeting(Section(TimeAtMinute(start), TimeAtMinute(start + 80), days, std::to_string(s + 1)),
                                 TimeAtMinute(tutorial), TimeAtMinute(tutorial + 50),
                                 static_cast<DaySet>(1u << pick(0, 4))));
    }
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
  return t;
}

BigCount Combinations(const ClassTable& t) {
  BigCount n(1);
  for (const ClassRecord& c : t.Classes)
    n.MultiplyBy(static_cast<std::uint32_t>(c.Sections.size() + (c.Sections.empty() || c.Optional == 1 ? 1 : 0)));
  return n;
}

// The reference's rate, measured once on a set it finishes.
double ReferenceRate() {
  std::mt19937 rng(1);
  const ClassTable t = RandomWeek(rng, 6, 10, 8, 12, 80, 2);
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const auto t0 = std::chrono::steady_clock::now();
  reference::FindCompatibleSchedules(con, t, Preferences{}, list);
  return 1e6 / (Since(t0) / 1000.0);
}

void Measure(const Row& row, double referenceRate) {
  // The search alone, best of three.
  double alone = 0;
  EnumerationOutcome outcome;
  for (int run = 0; run < 3; ++run) {
    ScheduleList list;
    QuietProgress quiet;
    const auto t0 = std::chrono::steady_clock::now();
    outcome = FindCompatibleSchedules(row.Table, Preferences{}, list, quiet);
    const double ms = Since(t0);
    if (run == 0 || ms < alone) alone = ms;
  }
  // End to end: the dots, the count line and the explanation on a console.
  ProgramState st;
  st.Classes = row.Table;
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const auto t0 = std::chrono::steady_clock::now();
  const EnumerationOutcome shown = FindCompatibleSchedules(con, st.Classes, st.Prefs, list);
  if (shown.Found == 0 && !shown.TooLarge) ExplainNoSchedules(con, st);
  const double endToEnd = Since(t0);

  const BigCount combinations = Combinations(row.Table);
  std::string reference;
  if (!outcome.TooLarge && combinations < BigCount(3'000'000)) {
    ScriptedBackend refKeys;
    Console refCon(refKeys);
    ScheduleList refList;
    const auto r0 = std::chrono::steady_clock::now();
    const EnumerationOutcome ref = reference::FindCompatibleSchedules(refCon, row.Table, Preferences{}, refList);
    reference = std::to_string(Since(r0)) + " ms";
    if (ref.Found != outcome.Found || ref.Tried != outcome.Tried) reference += " MISMATCH";
  } else if (!outcome.TooLarge) {
    const double seconds = std::stod(combinations.ToString()) / referenceRate;
    char buf[64];
    if (seconds < 86400)
      std::snprintf(buf, sizeof buf, "about %.3g s (estimated)", seconds);
    else
      std::snprintf(buf, sizeof buf, "about %.3g years (estimated)", seconds / 3.15e7);
    reference = buf;
  } else {
    reference = "-";
  }
  const std::string found = outcome.TooLarge ? "refused" : std::to_string(outcome.Found);
  std::printf("| %s | %.3g / %s | %.3f ms | %.1f ms | %s |\n", row.Name.c_str(), std::stod(combinations.ToString()),
              found.c_str(), alone, endToEnd, reference.c_str());
  if (outcome.TooLarge) std::printf("|   | %s | | | |\n", outcome.Refusal.c_str());
}

// The count of "[1]" past its list, the ranking's top 10 and the no-fit
// explanation of a set, each the best of three, each given at most 20 s.
void MeasureCountAndRanking(const Row& row) {
  const auto limited = [] {
    const auto t0 = std::chrono::steady_clock::now();
    return StopCheck([t0] { return Since(t0) > 20'000; });
  };
  double count = 0, rank = 0, explain = 0;
  ScheduleCount counted;
  Ranking ranked;
  Infeasibility why;
  for (int run = 0; run < 3; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    counted = CountCompatibleSchedules(row.Table, Preferences{}, limited());
    const double c = Since(t0);
    t0 = std::chrono::steady_clock::now();
    ranked = RankTimetables(row.Table, Preferences{}, 10, limited());
    const double r = Since(t0);
    t0 = std::chrono::steady_clock::now();
    if (counted.Schedules.IsZero() && !counted.Stopped) why = ExplainInfeasibility(row.Table, limited());
    const double e = Since(t0);
    count = run == 0 ? c : std::min(count, c);
    rank = run == 0 ? r : std::min(rank, r);
    explain = run == 0 ? e : std::min(explain, e);
  }
  const std::string schedules = counted.Stopped ? "stopped" : counted.Schedules.ToString();
  std::string named = "-";
  if (!why.ClashingSet.empty()) named = std::to_string(why.ClashingSet.size()) + " classes named";
  if (!why.ClashingPairs.empty()) named = std::to_string(why.ClashingPairs.size()) + " pairs named";
  if (why.Stopped) named = "stopped";
  std::printf("| %s | %s | %.3f ms | %.3f ms%s | %.3f ms (%s) |\n", row.Name.c_str(), schedules.c_str(), count, rank,
              ranked.Stopped ? " (stopped)" : "", explain, named.c_str());
}

}  // namespace

// With a number, only that row (counting on through the second table), so
// that each can be run on its own under a time limit.
int main(int argc, char** argv) {
  const int only = argc > 1 ? std::atoi(argv[1]) : -1;
  const double rate = ReferenceRate();
  std::printf("Reference rate: %.3g combinations/s\n\n", rate);
  std::printf("| Class set | Combinations / found | Search alone | End to end | Reference |\n|---|---|---|---|---|\n");
  std::mt19937 rng(17);
  const Row rows[] = {
      {"six realistic classes of 40 sections, then two compulsory classes that always clash", RealisticThenPair(6)},
      {"the same with 13 realistic classes", RealisticThenPair(13)},
      {"twelve free classes of 10 sections, then 7 compulsory classes for 6 time slots", Pigeonhole(12, 10, 6)},
      {"720 schedules behind 10^6 prefixes that die at the last classes", BehindDeadPrefixes()},
      {"8 free classes, then the clashing pair", DeepPair(8, 10, 10)},
      {"12 free classes, then the clashing pair", DeepPair(12, 10, 10)},
      {"one class of 65,535 sections", OneWide(65535)},
      {"50 classes of 2,000 sections", ManyWide(50, 2000)},
      {"two classes of 20,000 sections that always clash", WideClasses(rng, 20000, 0, true)},
      {"hidden schedules behind 8 free classes", HiddenSchedules(8, 10, 10)},
      {"distinct states: 9 classes of 10 one-minute sections and a class of 90", DistinctStates(9, 10)},
      {"a pigeonhole (7 classes for 6 hours) behind distinct states: 12 classes of 4 one-minute sections and a class "
       "of 48",
       PigeonholeBehindDistinctStates(12, 4, 6)},
      {"a dead end under 65,536 distinct states: a key class, 8 classes of 4 one-minute sections, 7 classes for 7 "
       "hours (6 under the key's first section) and a class of 32",
       DeadEndUnderDistinctStates(8, 4, 7)},
      {"20 classes of 50,000 sections (a million in all)", ManyWide(20, 50000)},
      {"50 classes of 65,535 sections", ManyWide(50, 65535)},
      {"8 lectures of 10 sections, each with its lab class of 30 sections, 3 going with each lecture section",
       LecturesWithLabs(8, false)},
      {"the same, then two compulsory classes that always clash", LecturesWithLabs(8, true)},
      {"12 classes of 20 sections meeting twice a week (a lecture and a tutorial)", TwiceAWeek(12, 20)},
      {"hidden schedules behind 8 free classes, every section meeting once more (a minute of Sunday)",
       MeetingOnceMore(HiddenSchedules(8, 10, 10))},
      {"distinct states, every section meeting once more", MeetingOnceMore(DistinctStates(9, 10))},
  };
  int at = 0;
  for (const Row& row : rows)
    if (only < 0 || at++ == only) Measure(row, rate);

  // Sliding windows and classes that all clash: a search that tries the
  // placements one by one, or tests every pair of sections, crawls.
  const Row hard[] = {
      {"ten classes of one 50-minute window sliding in 5-minute steps over Monday, 970 sections (nine fit)",
       SlidingWindows(10, 97, 50, 5)},
      {"the same with nine classes", SlidingWindows(9, 97, 50, 5)},
      {"ten classes of hour windows in 10-minute steps on Tuesday and Thursday (nine fit)",
       SlidingWindows(10, 60, 60, 10, Tue | Thu)},
      {"the ten windows behind 12 free classes of 10 sections",
       Joined(Pigeonhole(12, 10, 0, true), SlidingWindows(10, 97, 50, 5))},
      {"the ten windows and three optional windows",
       Joined(SlidingWindows(10, 97, 50, 5), SlidingWindows(3, 97, 50, 5, Mon, 480, true))},
      {"nine windows and two optional windows",
       Joined(SlidingWindows(9, 97, 50, 5), SlidingWindows(2, 97, 50, 5, Mon, 480, true))},
      {"19 classes of the 50-minute windows over Monday and over Tuesday, each section on one day (18 fit)",
       SpreadWindows(19, 97, 50, 5, Mon | Tue)},
      {"28 classes of the windows over Monday, Wednesday and Friday (27 fit)",
       SpreadWindows(28, 97, 50, 5, Mon | Wed | Fri)},
      {"50 optional classes of 1,000 sections that all clash (the same hour)", AllClashing(50, 1000)},
      {"the same over 20 start times a minute apart", AllClashing(50, 1000, 0, 20)},
      {"the same with 25 of the classes compulsory", AllClashing(50, 1000, 25, 20)},
  };
  const int first = at;
  for (const Row& row : hard)
    if (only < 0 || at++ == only) Measure(row, rate);
  std::printf("\n| Class set | Schedules | Count | Ranking, top 10 | No-fit explanation |\n|---|---|---|---|---|\n");
  at = first;
  for (const Row& row : hard)
    if (only < 0 || at++ == only) MeasureCountAndRanking(row);

  // Sets that still crawl, measured only when named by number: the spread
  // windows that fit (the count past the list's bound), and the Monday
  // windows whose classes share one section outside them (ten: the ranking;
  // eleven, where nothing fits: the search itself).
  const Row crawling[] = {
      {"18 classes of the windows over Monday and over Tuesday (they fit)", SpreadWindows(18, 97, 50, 5, Mon | Tue)},
      {"ten classes of the Monday windows, each with one Friday section they share (nine and the escape fit)",
       WindowsWithEscape(10)},
      {"eleven such classes (nothing fits)", WindowsWithEscape(11)},
  };
  at = first + static_cast<int>(std::size(hard));
  for (const Row& row : crawling)
    if (at++ == only) {
      Measure(row, rate);
      MeasureCountAndRanking(row);
    }
}
