// The schedule search: the pruned product method side by side with the
// straightforward reference (every combination tested from a cleared grid).
// Both write their dots and count line to a scripted console.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/ScriptedBackend.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/ReferenceEnumeration.h"
#include "shell/ConsoleSearch.h"

using namespace classsets;

namespace {

// The outcome and the time of one run travel together, so picking the fastest run also picks the
// counts that belong to it.
struct Timed {
  EnumerationOutcome Outcome;
  double Ms = 0;
};

// The console and the list are new for each call, so no run starts with room or contents left by
// an earlier one. Both are built before the clock starts and destroyed after it stops, which keeps
// their setup and release out of the time.
template <typename Search>
Timed TimeOnce(Search search, const ClassTable& table) {
  ScriptedBackend keys;
  Console con(keys);
  ScheduleList list;
  const auto t0 = std::chrono::steady_clock::now();
  // The search runs while t is being initialised; the 0 only holds the place until the next line
  // reads the clock.
  Timed t{search(con, table, Preferences{}, list), 0};
  t.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return t;
}

// Best of several runs of the product method.
Timed Product(const ClassTable& table, int runs = 7) {
  // runs must be at least 1: with none, the time stays 0 and the rates and ratios worked out from
  // it would divide by zero.
  Timed best;
  for (int i = 0; i < runs; ++i) {
    // The lambda fixes the fifth argument, so that TimeOnce can call both methods with the same
    // four. CountsOfTheScreen leaves that argument out, so its times are of a different call.
    Timed t = TimeOnce([](Console& c, const ClassTable& tb, const Preferences& p,
                          ScheduleList& l) { return FindCompatibleSchedules(c, tb, p, l, 100'000'000); },
                       table);
    // The first run is taken unconditionally, because no measured time would beat the initial 0.
    if (i == 0 || t.Ms < best.Ms) best = t;
  }
  return best;
}

// The reference is run once, against the best of seven for the product method, so the ratio
// SideBySide prints carries the noise of this single run.
Timed Reference(const ClassTable& table) {
  return TimeOnce([](Console& c, const ClassTable& tb, const Preferences& p,
                     ScheduleList& l) { return reference::FindCompatibleSchedules(c, tb, p, l); },
                  table);
}

// Takes milliseconds: 1,000,000 combinations in 250 ms give 4,000,000 a second.
double PerSecond(double count, double ms) { return count / (ms / 1000.0); }

void Report(const char* method, const Timed& t) {
  // The big count reaches double through its decimal text. Above 2^53 that may round, which three
  // printed digits don't show; the exact count is printed from the text itself.
  const double tried = std::stod(t.Outcome.Tried.ToString());
  std::printf("  %-9s %10.2f ms  %8.3g combinations/s  %8.3g schedules/s  (%llu found of %s)\n", method, t.Ms,
              PerSecond(tried, t.Ms), PerSecond(static_cast<double>(t.Outcome.Found), t.Ms),
              static_cast<unsigned long long>(t.Outcome.Found), t.Outcome.Tried.ToString().c_str());
}

void SideBySide(const char* title, const ClassTable& table) {
  std::printf("%s\n", title);
  const Timed fast = Product(table);
  const Timed ref = Reference(table);
  Report("product", fast);
  Report("reference", ref);
  // Only the two counts are compared, not the schedules in the lists, and a mismatch is printed
  // without stopping the run.
  if (fast.Outcome.Found != ref.Outcome.Found || fast.Outcome.Tried != ref.Outcome.Tried)
    std::printf("  MISMATCH between the methods\n");
  std::printf("  product is %.0f times faster\n\n", ref.Ms / fast.Ms);
}

// Seeding anew for each call makes a set depend on its arguments alone, not on which sets were
// drawn before it.
ClassTable Week(unsigned seed, int classes, int sections, int lastHour, int minutes, int maxDays) {
  std::mt19937 rng(seed);
  return RandomWeek(rng, classes, sections, 8, lastHour, minutes, maxDays);
}

// Writes count schedules of n classes in odometer order straight into a
// list: what keeping the results costs without any search.
double WriteToMemory(std::size_t count, int n, int sections, bool reserved) {
  double best = 0;
  for (int run = 0; run < 7; ++run) {
    // The time covers building the list, reserving its room when asked, and the appends, so
    // growing and reserved runs differ only in how the room is obtained.
    const auto t0 = std::chrono::steady_clock::now();
    ScheduleList list(n);
    if (reserved) list.reserve(count);
    std::vector<std::uint16_t> s(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < count; ++i) {
      list.Append(ScheduleRecord(s.data(), s.size()));
      // Steps to the next combination, last class fastest. With 10 sections, 0 0 0 0 0 9 turns its
      // last digit to 10, resets it to 0 and carries, giving 0 0 0 0 1 0. The test of k must come
      // before the increment, or the carry out of the first class would write before the array.
      for (int k = n - 1; k >= 0 && ++s[static_cast<std::size_t>(k)] == sections; --k)
        s[static_cast<std::size_t>(k)] = 0;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (run == 0 || ms < best) best = ms;
    if (list.size() != count) std::printf("bad list\n");
  }
  return best;
}

// Every class in its own slot of the morning, each section shifted a minute
// (shift 1) or on other days (shift 0): every combination fits.
ClassTable EveryCombinationFits(int classes, int sections, int step, int length, int shift) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      // For the classes to stay apart, shift * (sections - 1) + length must stay below step. With
      // step 60, length 50, shift 1 and 8 sections, the first class's last section runs from 8:07
      // to 8:57, clear of the next class at 9:00.
      const int start = 8 * 60 + k * step + shift * s;
      // With shift 0 the days run from 1 to 31, so at least one weekday bit is set. Since 7 and 31
      // share no factor, up to 31 sections of a class get different days: 1, 8, 15 and so on for
      // the first class.
      const auto days = static_cast<DaySet>(shift != 0 ? Mon | Wed | Fri : 1 + (s * 7 + k) % 31);
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + length), days, std::to_string(s + 1)));
    }
    t.Classes.push_back(Class(Code(k + 1), std::move(list)));
  }
  return t;
}

// The search as "[1]" runs it (the schedules kept, then every one counted),
// on the families of sets the ranking is measured on.
void CountsOfTheScreen(const std::string& only) {
  std::printf("The count of [1] (search to the kept bound, then the exact count)\n");
  struct Row {
    const char* title;
    ClassTable table;
  };
  // One generator per set, so changing or removing a row leaves the others as they were. All the
  // sets are built before the filter is applied.
  std::mt19937 a(31), b(1616), c(2008), d(1264), e(2012), f(2020);
  const Row rows[] = {
      {"8 x 40 term", LargeTerm(a, 8, 40, 0)},
      {"electives 16 x 16 (10 optional)", LargeTerm(b, 16, 16, 10)},
      {"electives 20 x 8 (14 optional)", LargeTerm(c, 20, 8, 14)},
      {"electives 12 x 64 (6 optional)", LargeTerm(d, 12, 64, 6)},
      {"20 x 8, every class compulsory", LargeTerm(e, 20, 8, 0)},
      {"electives 20 x 12 (4 optional)", LargeTerm(f, 20, 12, 4)},
      {"12 x 8 shifted by a minute", EveryCombinationFits(12, 8, 60, 50, 1)},
      {"20 x 4 all fit", EveryCombinationFits(20, 4, 30, 20, 0)},
      {"30 x 3 all fit", EveryCombinationFits(30, 3, 20, 15, 0)},
      {"50 x 2 all fit", EveryCombinationFits(50, 2, 15, 10, 0)},
  };
  for (const Row& row : rows) {
    // A case-sensitive search within the title: "all fit" picks three rows, and an empty filter
    // runs them all.
    if (!only.empty() && std::string(row.title).find(only) == std::string::npos) continue;
    Timed best;
    for (int i = 0; i < 3; ++i) {
      Timed t = TimeOnce([](Console& con, const ClassTable& tb, const Preferences& p,
                            ScheduleList& l) { return FindCompatibleSchedules(con, tb, p, l); },
                         row.table);
      if (i == 0 || t.Ms < best.Ms) best = t;
    }
    std::printf("  %-34s %10.1f ms  %s\n", row.title, best.Ms, CountLine(best.Outcome).c_str());
    // Shows each row as soon as it is done, even when the output goes to a pipe.
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "counts") {
    CountsOfTheScreen(argc > 2 ? argv[2] : "");
    return 0;
  }
  SideBySide("6 classes x 10 sections, 10^6 combinations (baseline)", Week(1, 6, 10, 12, 80, 2));
  SideBySide("7 classes x 10 sections, 10^7 combinations, a few thousand compatible", Week(2, 7, 10, 11, 110, 3));

  std::printf("12 classes x 10 sections, 10^12 combinations (reference not run)\n");
  Report("product", Product(Week(1, 12, 10, 13, 110, 3)));
  std::printf("\n");

  // Six classes in their own hours, except that the last section of class 6
  // clashes with class 5: nine combinations in ten fit.
  ClassTable mostFit = AllCompatible(6, 10);
  mostFit.Class(6).Sections.back() = mostFit.Class(5).Sections.front();
  std::printf("6 classes x 10 sections, 90%% of the combinations fit\n");
  const Timed fast = Product(mostFit);
  Report("product", fast);
  const double found = static_cast<double>(fast.Outcome.Found);
  // Writes as many records as the search found, but simply the first ones in odometer order, so
  // this is the cost of storing and not the same list.
  const double growing = WriteToMemory(fast.Outcome.Found, 6, 10, false);
  const double reserved = WriteToMemory(fast.Outcome.Found, 6, 10, true);
  // Milliseconds times 1e6 are nanoseconds: 9 ms over 900,000 schedules would be 10 ns each.
  std::printf("  search: %.1f ns per compatible schedule found\n", fast.Ms * 1e6 / found);
  std::printf("  writing the %llu schedules straight to a list: %.1f ns each (%.1f ns with the room reserved)\n",
              static_cast<unsigned long long>(fast.Outcome.Found), growing * 1e6 / found, reserved * 1e6 / found);
}
