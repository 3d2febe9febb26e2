// The ranking of "[2]" side by side with what it replaces: rating every
// compatible schedule (stored by the search, then RankSchedules), and the
// search of "[1]" alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/ClockTime.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/Rating.h"
#include "search/ranking/Ranking.h"

using namespace classsets;

namespace {

// A positive number from the environment, or otherwise.
int EnvNumber(const char* name, int otherwise) {
  const char* const set = std::getenv(name);
  return set && std::atoi(set) > 0 ? std::atoi(set) : otherwise;
}

// The best of a few runs; BENCH_RUNS sets how many for every figure (the
// sets of a few milliseconds want more on a loaded machine, and a profiler
// wants many).
int Runs(int runs) { return EnvNumber("BENCH_RUNS", runs); }

template <typename F>
double Ms(F&& f, int runs = 3) {
  runs = Runs(runs);
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (i == 0 || ms < best) best = ms;
  }
  return best;
}

// class k meets at its own hour, its sections on different day sets: every
// combination fits and every one is its own timetable.
ClassTable DistinctDays(int classes, int sections) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s)
      list.push_back(Section(TimeAtMinute(8 * 60 + k * 60), TimeAtMinute(8 * 60 + k * 60 + 50),
                             static_cast<DaySet>(1 + (s * 7 + k) % 31), std::to_string(s + 1)));
    ClassRecord c = Class(Code(k + 1), std::move(list));
    c.Credits = 3;
    t.Classes.push_back(std::move(c));
  }
  return t;
}

// Rating every one of n stored schedules, from the time of a million.
double FullRatingMs(const ClassTable& t, const Preferences& p, double n) {
  QuietProgress quiet;
  ScheduleList all;
  FindCompatibleSchedules(t, p, all, quiet, 1'000'000);
  const double ms = Ms([&] { (void)RankSchedules(t, p, all); }, 1);
  return ms * n / static_cast<double>(all.size());
}

void TopOfHuge() {
  const ClassTable t = DistinctDays(9, 10);
  const Preferences p;
  Ranking r;
  const double top = Ms([&] { r = RankTimetables(t, p, 10); });
  const double n = std::stod(r.Schedules.ToString());
  const double full = FullRatingMs(t, p, n);
  std::printf("9 classes x 10 sections, %s compatible schedules, default preferences\n",
              r.Schedules.ToString().c_str());
  std::printf("  top 10 by the bounded search: %10.1f ms (rated %llu timetables)\n", top,
              static_cast<unsigned long long>(r.Rated));
  Ranking screen;
  const double top1000 = Ms([&] { screen = RankTimetables(t, p, 1000); }, 1);
  std::printf("  top 1000: %10.1f ms (rated %llu timetables)\n", top1000,
              static_cast<unsigned long long>(screen.Rated));
  std::printf("  rating them all (extrapolated from 10^6): %10.0f ms\n\n", full);
}

// Sets built to defeat the bounds: every class in its own short slot, so that
// every combination fits. Ranked with a time limit; a stopped ranking says so.
ClassTable AllFit(int classes, int sections, int step, int length) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s)
      list.push_back(Section(TimeAtMinute(8 * 60 + k * step), TimeAtMinute(8 * 60 + k * step + length),
                             static_cast<DaySet>(1 + (s * 7 + k) % 31), std::to_string(s + 1)));
    ClassRecord c = Class(Code(k + 1), std::move(list));
    c.Credits = 3;
    t.Classes.push_back(std::move(c));
  }
  return t;
}

// The top 10 with both counts, stopped at the time limit: the ranking and
// how long it took.
struct Limited {
  Ranking ranking;
  double ms = 0;
};
Limited TopTenWithin(const ClassTable& t, const Preferences& p, std::chrono::seconds limit) {
  const auto t0 = std::chrono::steady_clock::now();
  Limited l;
  l.ranking = RankTimetables(t, p, 10, [&] { return std::chrono::steady_clock::now() - t0 >= limit; });
  l.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return l;
}

// One line: "<lead>top 10 ..." with the time, or that the limit stopped it.
void PrintTopTen(const std::string& lead, const Limited& l) {
  const auto rated = static_cast<unsigned long long>(l.ranking.Rated);
  if (l.ranking.Stopped)
    std::printf("%stop 10: stopped at the limit after %.0f ms (rated %llu)\n", lead.c_str(), l.ms, rated);
  else
    std::printf("%stop 10 with both counts: %.1f ms (rated %llu)\n", lead.c_str(), l.ms, rated);
}

void Adversarial(const char* title, const ClassTable& t) {
  const auto [r, ms] = TopTenWithin(t, Preferences{}, std::chrono::seconds(10));
  if (r.Stopped)
    std::printf("%s, top 10: stopped at the limit after %.0f ms (rated %llu)\n\n", title, ms,
                static_cast<unsigned long long>(r.Rated));
  else
    std::printf("%s, top 10: %.1f ms, %s schedules (rated %llu)\n\n", title, ms, r.Schedules.ToString().c_str(),
                static_cast<unsigned long long>(r.Rated));
}

void AgainstSearch(const char* title, const ClassTable& t) {
  const Preferences p;
  QuietProgress quiet;
  ScheduleList list;
  EnumerationOutcome o;
  const double search = Ms([&] { o = FindCompatibleSchedules(t, p, list, quiet, 100'000'000); });
  Ranking r;
  const double screen = Ms([&] { r = RankTimetables(t, p, 10); });
  const double rank = Ms([&] { r = RankTimetables(t, p, 1000); });
  std::printf("%s: %llu compatible\n", title, static_cast<unsigned long long>(o.Found));
  std::printf("  search of [1] alone: %10.2f ms\n", search);
  std::printf("  ranking with both counts, top 10 (what the screen ranks at once): %10.2f ms   (%.2fx)\n", screen,
              screen / search);
  std::printf("  ranking with both counts, top 1000: %10.2f ms   (%.2fx)\n\n", rank, rank / search);
}

// Half the schedules fold: class 1 has every section twice.
void FoldingCost() {
  std::mt19937 rng(5);
  ClassTable t = RandomWeek(rng, 6, 10, 8, 16, 50, 2);
  ClassTable doubled = t;
  ClassRecord& c = doubled.Classes.front();
  c.Sections.resize(5);
  const auto firstFive = c.Sections;
  c.Sections.insert(c.Sections.end(), firstFive.begin(), firstFive.end());
  // The same class set without equal sections, of the same size.
  const Preferences p;
  const double plain = Ms([&] { (void)RankTopSchedules(doubled, p, 1000); });
  Ranking r;
  const double folded = Ms([&] { r = RankTimetables(doubled, p, 1000); });
  std::printf("6 classes x 10 sections, class 1's sections in equal pairs: %s schedules, %s timetables\n",
              r.Schedules.ToString().c_str(), r.Timetables.ToString().c_str());
  std::printf("  top 1000 schedules without folding: %8.2f ms   top 1000 timetables with both counts: %8.2f ms\n\n",
              plain, folded);
}

void Term(const char* title, const ClassTable& t) {
  const Preferences p;
  BigCount count;
  const double countMs = Ms([&] { count = CountCompatibleSchedules(t, p).Schedules; }, 1);
  std::printf("%s: %s compatible schedules, counted in %.1f ms\n", title, count.ToString().c_str(), countMs);
  PrintTopTen("  ", TopTenWithin(t, p, std::chrono::seconds(10)));
  std::printf("\n");
}

// A term at the limit of the search: the count and the top 10, each within
// 10 s (a count not done by then says so).
void LimitTerm(const char* title, const ClassTable& t) {
  const Preferences p;
  const auto t0 = std::chrono::steady_clock::now();
  const auto limit = std::chrono::seconds(10);
  const ScheduleCount count =
      CountCompatibleSchedules(t, p, [&] { return std::chrono::steady_clock::now() - t0 >= limit; });
  const double countMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (count.TooLarge)
    std::printf("%s: %s\n", title, count.Refusal.c_str());
  else if (count.Stopped)
    std::printf("%s: the count stopped at the limit after %.0f ms\n", title, countMs);
  else
    std::printf("%s: %s compatible schedules, counted in %.1f ms\n", title, count.Schedules.ToString().c_str(),
                countMs);
  PrintTopTen("  ", TopTenWithin(t, p, limit));
  std::printf("\n");
}

// Classes of `sections` sections, class k alone on day k % 5 in band k / 5
// of three hours from 7 AM (up to 20 classes), each section 20 minutes at
// random in its band: every combination fits.
ClassTable FitTerm(std::mt19937& rng, int classes, int sections) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    const int band = 7 * 60 + 180 * (k / 5 % 4);
    for (int s = 0; s < sections; ++s) {
      const int start = band + std::uniform_int_distribution<int>(0, 159)(rng);
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + 20), static_cast<DaySet>(1 << (k % 5)),
                             std::to_string(s + 1)));
    }
    ClassRecord c = Class(Code(k + 1), std::move(list));
    c.Credits = 3;
    t.Classes.push_back(std::move(c));
  }
  return t;
}

// The large term ranked under preferences of a few fixed seeds, each with a
// time limit (BENCH_LIMIT seconds, 10 unless set); BENCH_SEED runs one seed
// alone (for a profiler).
void TermOtherPreferences(const char* title, const ClassTable& t) {
  const auto limit = std::chrono::seconds(EnvNumber("BENCH_LIMIT", 10));
  const int seedOnly = EnvNumber("BENCH_SEED", 0);
  std::printf("%s\n", title);
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    if (seedOnly > 0 && static_cast<int>(seed) != seedOnly) continue;
    std::mt19937 rng(seed);
    const Preferences p = RandomPreferences(rng);
    PrintTopTen("  seed " + std::to_string(seed) + ", ", TopTenWithin(t, p, limit));
  }
  std::printf("\n");
}

// Every preference neutral (5) and the two day sets equal: every schedule
// rates the same, and the ranking is the first 10 in the order found.
Preferences AllTie() {
  Preferences p;
  p.CompactWeight = p.EvenSpreadWeight = 0;
  p.StartBeforeWeight = p.StartAfterWeight = p.StartAtWeight = 0;
  p.EndAtWeight = p.EndBeforeWeight = p.EndAfterWeight = 0;
  p.ExactCreditsWeight = p.FewerCreditsWeight = p.MoreCreditsWeight = 0;
  p.EndAsSoonAsPossible = 0;
  p.MostHoursDays = p.LeastHoursDays = 0x1F;
  return p;
}

// Ties: the all-neutral preferences on two terms, and "exactly 15 credits"
// alone (the rest neutral) on a term with optional classes.
void Ties() {
  std::printf("Ties\n");
  std::mt19937 a(21), b(22), c(23);
  const auto limit = std::chrono::seconds(EnvNumber("BENCH_LIMIT", 60));
  PrintTopTen("  8 classes x 25 sections, all 5, equal day sets: ",
              TopTenWithin(LargeTerm(a, 8, 25, 0), AllTie(), limit));
  PrintTopTen("  8 classes x 30 sections, all 5, equal day sets: ",
              TopTenWithin(LargeTerm(b, 8, 30, 0), AllTie(), limit));
  Preferences exact = AllTie();
  exact.ExactCreditsWeight = 1;
  exact.OptimumCredits = 15;
  PrintTopTen("  8 classes x 20 sections (3 optional), exactly 15 credits alone: ",
              TopTenWithin(LargeTerm(c, 8, 20, 3), exact, limit));
  std::printf("\n");
}


// A rating of 0 to 10 as the preferences form gives it, as a weight.
double Rated(int rating) { return (rating - 5) / 5.0; }

// A term whose classes each sit in their own slot, each section shifted by a
// minute from the one before: every combination fits.
ClassTable ShiftedByAMinute(int classes, int sections, int slot, int length) {
  ClassTable t;
  for (int k = 0; k < classes; ++k) {
    std::vector<SectionRecord> list;
    for (int s = 0; s < sections; ++s) {
      const int start = 8 * 60 + k * slot + s;
      list.push_back(Section(TimeAtMinute(start), TimeAtMinute(start + length), static_cast<DaySet>(Mon | Wed | Fri),
                             std::to_string(s + 1)));
    }
    ClassRecord c = Class(Code(k + 1), std::move(list));
    c.Credits = 3;
    t.Classes.push_back(std::move(c));
  }
  return t;
}

// The families of sets measured as an adversary would: preferences that pull
// apart, electives, sets where every combination fits, each top 10 with a
// time limit (BENCH_LIMIT seconds, 10 unless set).
void Families() {
  const auto limit = std::chrono::seconds(EnvNumber("BENCH_LIMIT", 10));
  std::printf("Families\n");
  std::mt19937 a(31);
  const ClassTable forty = LargeTerm(a, 8, 40, 0);
  Preferences pull;
  pull.CompactWeight = Rated(2);
  pull.EvenSpreadWeight = Rated(8);
  PrintTopTen("  8 x 40, compactness 2, even spread 8: ", TopTenWithin(forty, pull, limit));
  Preferences zero;
  for (double* w : {&zero.CompactWeight, &zero.EvenSpreadWeight, &zero.StartAtWeight, &zero.StartBeforeWeight,
                    &zero.StartAfterWeight, &zero.EndAtWeight, &zero.EndBeforeWeight, &zero.EndAfterWeight,
                    &zero.ExactCreditsWeight, &zero.FewerCreditsWeight, &zero.MoreCreditsWeight})
    *w = Rated(0);
  PrintTopTen("  8 x 40, everything 0: ", TopTenWithin(forty, zero, limit));
  Preferences compact0;
  compact0.CompactWeight = Rated(0);
  PrintTopTen("  8 x 40, compactness 0: ", TopTenWithin(forty, compact0, limit));
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    PrintTopTen("  8 x 40, random preferences seed " + std::to_string(seed) + ": ",
                TopTenWithin(forty, RandomPreferences(rng), limit));
  }
  struct Elective {
    int classes, sections, optional;
  };
  for (const Elective e : {Elective{16, 16, 10}, Elective{20, 8, 14}, Elective{12, 64, 6}}) {
    std::mt19937 rng(static_cast<unsigned>(e.classes * 100 + e.sections));
    PrintTopTen("  electives " + std::to_string(e.classes) + " x " + std::to_string(e.sections) + " (" +
                    std::to_string(e.optional) + " optional): ",
                TopTenWithin(LargeTerm(rng, e.classes, e.sections, e.optional), Preferences{}, limit));
  }
  PrintTopTen("  12 x 8 shifted by a minute: ", TopTenWithin(ShiftedByAMinute(12, 8, 60, 50), Preferences{}, limit));
  PrintTopTen("  20 x 4 all fit: ", TopTenWithin(AllFit(20, 4, 30, 20), Preferences{}, limit));
  PrintTopTen("  30 x 3 all fit: ", TopTenWithin(AllFit(30, 3, 20, 15), Preferences{}, limit));
  PrintTopTen("  50 x 2 all fit: ", TopTenWithin(AllFit(50, 2, 15, 10), Preferences{}, limit));
  std::printf("\n");
}

// Sets where every combination fits, under the default preferences and the
// mixes of a few seeds of the differential tests' generator, top 10 and
// top 1 each with a time limit (BENCH_LIMIT seconds, 10 unless set).
void AllFitMixes() {
  const auto limit = std::chrono::seconds(EnvNumber("BENCH_LIMIT", 10));
  std::printf("All fit under mixes of preferences\n");
  const std::pair<const char*, ClassTable> sets[] = {
      {"12 x 8 shifted by a minute", ShiftedByAMinute(12, 8, 60, 50)},
      {"16 x 8 shifted by a minute", ShiftedByAMinute(16, 8, 45, 40)},
      {"12 x 12 shifted by a minute", ShiftedByAMinute(12, 12, 60, 50)},
      {"20 x 4 all fit", AllFit(20, 4, 30, 20)},
      {"30 x 3 all fit", AllFit(30, 3, 20, 15)},
      {"50 x 2 all fit", AllFit(50, 2, 15, 10)},
  };
  for (const auto& [title, t] : sets)
    for (const unsigned seed : {0u, 1u, 2u, 3u, 4u}) {
      std::mt19937 rng(seed);
      const Preferences p = seed == 0 ? Preferences{} : RandomPreferences(rng);
      const std::string lead = std::string("  ") + title + (seed == 0 ? ", default" : ", seed " + std::to_string(seed));
      PrintTopTen(lead + ", ", TopTenWithin(t, p, limit));
      const auto t0 = std::chrono::steady_clock::now();
      const Ranking one = RankTimetables(t, p, 1, [&] { return std::chrono::steady_clock::now() - t0 >= limit; });
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      std::printf("%s, top 1: %s%.1f ms\n", lead.c_str(), one.Stopped ? "stopped at the limit after " : "", ms);
    }
  std::printf("\n");
}

// The ranking alone, without the counts: those of an earlier ranking of
// the same set are taken (as the screen does when the student pages past
// the first entries), for sets whose count takes far longer than their
// ranking.
Limited RankedAlone(const ClassTable& t, const Preferences& p, std::size_t k, std::chrono::seconds limit) {
  Ranking counted;
  const auto t0 = std::chrono::steady_clock::now();
  Limited l;
  l.ranking = RankTimetables(
      t, p, k, [&] { return std::chrono::steady_clock::now() - t0 >= limit; }, RankingWalk::Fastest, nullptr,
      &counted);
  l.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return l;
}

void PrintAlone(const std::string& lead, std::size_t k, const Limited& l) {
  const auto rated = static_cast<unsigned long long>(l.ranking.Rated);
  if (l.ranking.Stopped)
    std::printf("%stop %zu: stopped at the limit after %.0f ms (rated %llu)\n", lead.c_str(), k, l.ms, rated);
  else
    std::printf("%stop %zu: %.1f ms (rated %llu)\n", lead.c_str(), k, l.ms, rated);
}

// Electives (many optional classes) and ties under mixes other than the
// credits alone, the ranking alone (their counts take minutes), top 10 and
// top 1, with a time limit (BENCH_LIMIT seconds, 10 unless set).
void Electives() {
  const auto limit = std::chrono::seconds(EnvNumber("BENCH_LIMIT", 10));
  std::printf("Electives and ties, the ranking alone\n");
  struct Elective {
    int classes, sections, optional;
  };
  Preferences wantMore;
  wantMore.OptimumCredits = 24;
  Preferences fewer = AllTie();
  fewer.FewerCreditsWeight = 1;
  fewer.OptimumCredits = 24;
  for (const Elective e : {Elective{16, 16, 10}, Elective{20, 8, 14}, Elective{12, 64, 6}}) {
    std::mt19937 rng(static_cast<unsigned>(e.classes * 100 + e.sections));
    const ClassTable t = LargeTerm(rng, e.classes, e.sections, e.optional);
    const std::string lead = "  electives " + std::to_string(e.classes) + " x " + std::to_string(e.sections) + " (" +
                             std::to_string(e.optional) + " optional)";
    for (const std::size_t k : {std::size_t{10}, std::size_t{1}})
      PrintAlone(lead + ", default preferences: ", k, RankedAlone(t, Preferences{}, k, limit));
    PrintAlone(lead + ", exactly 24 credits: ", 10, RankedAlone(t, wantMore, 10, limit));
    PrintAlone(lead + ", fewer credits than 24 alone: ", 10, RankedAlone(t, fewer, 10, limit));
  }
  std::mt19937 a(21), c(23);
  const ClassTable term = LargeTerm(a, 8, 25, 0), optional = LargeTerm(c, 8, 20, 3);
  Preferences startAt = AllTie();
  startAt.StartAtWeight = 1;
  startAt.PreferredStart = TimeAtMinute(9 * 60);
  PrintAlone("  8 x 25, start at 9 alone: ", 10, RankedAlone(term, startAt, 10, limit));
  Preferences days = AllTie();
  days.MostHoursDays = Mon | Tue;
  days.LeastHoursDays = Thu | Fri;
  PrintAlone("  8 x 25, the MOST and LEAST days alone: ", 10, RankedAlone(term, days, 10, limit));
  PrintAlone("  8 x 20 (3 optional), fewer credits than 24 alone: ", 10, RankedAlone(optional, fewer, 10, limit));
  Preferences exactDays = days;
  exactDays.ExactCreditsWeight = 1;
  exactDays.OptimumCredits = 15;
  PrintAlone("  8 x 20 (3 optional), exactly 15 credits and the MOST and LEAST days: ", 10,
             RankedAlone(optional, exactDays, 10, limit));
  std::printf("\n");
}

// The 8 x 40 term of Families under preferences that pull apart, top 10 and
// top 1 each (BENCH_LIMIT seconds, 10 unless set), and its top 1000 under
// the default preferences; BENCH_MIX runs one mix alone (1 to 6),
// BENCH_CLASSES and BENCH_SECTIONS change the term (8 and 40 unless set). A
// ranking stopped by the limit gives the bound it has proven.
void PullingApart() {
  const auto limit = std::chrono::seconds(EnvNumber("BENCH_LIMIT", 10));
  const int only = EnvNumber("BENCH_MIX", 0);
  const int classes = EnvNumber("BENCH_CLASSES", 8), sections = EnvNumber("BENCH_SECTIONS", 40);
  std::printf("Pulling apart (%d x %d)\n", classes, sections);
  std::mt19937 a(31);
  const ClassTable forty = LargeTerm(a, classes, sections, 0);
  std::vector<std::pair<std::string, Preferences>> mixes;
  Preferences pull;
  pull.CompactWeight = Rated(2);
  pull.EvenSpreadWeight = Rated(8);
  mixes.emplace_back("compactness 2, even spread 8", pull);
  Preferences zero;
  for (double* w : {&zero.CompactWeight, &zero.EvenSpreadWeight, &zero.StartAtWeight, &zero.StartBeforeWeight,
                    &zero.StartAfterWeight, &zero.EndAtWeight, &zero.EndBeforeWeight, &zero.EndAfterWeight,
                    &zero.ExactCreditsWeight, &zero.FewerCreditsWeight, &zero.MoreCreditsWeight})
    *w = Rated(0);
  mixes.emplace_back("everything 0", zero);
  Preferences compact0;
  compact0.CompactWeight = Rated(0);
  mixes.emplace_back("compactness 0", compact0);
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    mixes.emplace_back("random preferences seed " + std::to_string(seed), RandomPreferences(rng));
  }
  for (std::size_t i = 0; i < mixes.size(); ++i) {
    if (only > 0 && static_cast<std::size_t>(only) != i + 1) continue;
    for (const std::size_t k : {std::size_t{10}, std::size_t{1}}) {
      const auto t0 = std::chrono::steady_clock::now();
      const Ranking r = RankTimetables(forty, mixes[i].second, k,
                                       [&] { return std::chrono::steady_clock::now() - t0 >= limit; });
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      const double best = r.Best.empty() ? 0 : r.Best.front().Rating;
      std::printf("  %s, top %zu: %s %.0f ms (rated %llu, best %+.6f", mixes[i].first.c_str(), k,
                  r.Stopped ? "stopped at the limit after" : "", ms, static_cast<unsigned long long>(r.Rated), best);
      if (r.Stopped && r.Bounded) std::printf(", proven at most %+.6f", r.Bound);
      std::printf(")\n");
    }
  }
  if (only == 0) {
    ScheduleCount count;
    const double countMs = Ms([&] { count = CountCompatibleSchedules(forty, Preferences{}); }, 1);
    std::printf("  count alone: %.0f ms (%s schedules)\n", countMs, count.Schedules.ToString().c_str());
    const auto t0 = std::chrono::steady_clock::now();
    const Ranking r = RankTimetables(forty, Preferences{}, 1000,
                                     [&] { return std::chrono::steady_clock::now() - t0 >= limit; });
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("  default preferences, top 1000: %s %.0f ms (rated %llu)\n",
                r.Stopped ? "stopped at the limit after" : "", ms, static_cast<unsigned long long>(r.Rated));
  }
  std::printf("\n");
}

}  // namespace

// With an argument, only the sets whose title holds it (for a profiler):
// bench_ranking "10^6".
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const auto wanted = [&](const char* title) {
    return only.empty() || std::string(title).find(only) != std::string::npos;
  };
  if (wanted("9 classes x 10 sections, 10^9")) TopOfHuge();
  std::mt19937 a(1), b(2), c(1);
  const char* const small = "6 classes x 10 sections, 10^6 combinations";
  const char* const middle = "7 classes x 10 sections, 10^7 combinations";
  const char* const large = "12 classes x 10 sections, 10^12 combinations";
  if (wanted(small)) AgainstSearch(small, RandomWeek(a, 6, 10, 8, 12, 80, 2));
  if (wanted(middle)) AgainstSearch(middle, RandomWeek(b, 7, 10, 8, 11, 110, 3));
  if (wanted(large)) AgainstSearch(large, RandomWeek(c, 12, 10, 8, 13, 110, 3));
  if (wanted("6 classes x 10 sections, class 1's sections in equal pairs")) FoldingCost();
  const char* const term = "10 classes x 30 sections, a large term (3 optional)";
  std::mt19937 d(11);
  if (wanted(term)) Term(term, LargeTerm(d, 10, 30, 3));
  const char* const termOther = "10 classes x 30 sections, a large term (3 optional), random preferences";
  std::mt19937 e(11);
  if (wanted(termOther)) TermOtherPreferences(termOther, LargeTerm(e, 10, 30, 3));
  const char* const fifty = "50 classes x 2 sections, every combination fits";
  const char* const twenty = "20 classes x 4 sections, every combination fits";
  if (wanted(fifty)) Adversarial(fifty, AllFit(50, 2, 15, 10));
  if (wanted(twenty)) Adversarial(twenty, AllFit(20, 4, 30, 20));
  const char* const limitTerm = "16 classes x 62,500 sections (1,000,000: the limit), a large term";
  const char* const limitFit = "16 classes x 62,500 sections (1,000,000: the limit), every combination fits";
  std::mt19937 f(27), g(27);
  if (wanted(limitTerm)) LimitTerm(limitTerm, LargeTerm(f, 16, 62'500, 0));
  if (wanted(limitFit)) LimitTerm(limitFit, FitTerm(g, 16, 62'500));
  if (wanted("Ties")) Ties();
  if (wanted("Families")) Families();
  if (wanted("All fit under mixes")) AllFitMixes();
  if (wanted("Electives and ties")) Electives();
  if (wanted("Pulling apart")) PullingApart();
}
