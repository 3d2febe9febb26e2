// Rates one million stored schedules of eight classes and ranks them.
#include <chrono>
#include <cstdio>
#include <random>

#include "search/Rating.h"

// Builds a table and a million random section picks from one fixed seed, then times two passes
// over the same list: rating each schedule alone, and RankSchedules on the whole. Setup stays
// outside both timings, and the picks are not checked for time conflicts.
int main() {
  std::mt19937 rng(7);
  ClassTable table;
  for (int k = 0; k < 8; ++k) {
    ClassRecord c;
    c.CourseCode = "C" + std::to_string(k);
    c.Credits = 3;
    for (int s = 0; s < 6; ++s) {
      const int hour = 8 + static_cast<int>(rng() % 10);
      // 1 + rng() % 31 gives 1 to 31, so at least one of the five low day bits is set.
      c.Sections.push_back(SectionRecord{"", std::to_string(s), static_cast<double>(hour), hour + 0.50,
                                         static_cast<DaySet>(1 + rng() % 31)});
    }
    table.Classes.push_back(c);
  }
  Preferences prefs;
  prefs.WantedBreaks = {SectionRecord{"8", "1", 12.0, 13.0, 0x1F}};

  constexpr std::size_t kSchedules = 1'000'000;
  ScheduleList all(8);
  all.reserve(kSchedules);
  std::vector<std::uint16_t> s(8);
  for (std::size_t i = 0; i < kSchedules; ++i) {
    // Picks must stay below the 6 sections each class was given above.
    for (auto& x : s) x = static_cast<std::uint16_t>(rng() % 6);
    all.Append(s);
  }

  const ScheduleRater rater(table, prefs);
  auto t0 = std::chrono::steady_clock::now();
  // The sum is printed at the end, so the optimizer cannot drop the rating loop as unused.
  double sink = 0;
  for (std::size_t i = 0; i < all.size(); ++i) sink += rater.Rate(all[i]);
  auto t1 = std::chrono::steady_clock::now();
  const ScheduleList ranked = RankSchedules(table, prefs, all);
  auto t2 = std::chrono::steady_clock::now();

  const double rateMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  const double rankMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  std::printf("rating %zu schedules of 8 classes: %.1f ms (%.1f ns each)\n", all.size(), rateMs,
              rateMs * 1e6 / static_cast<double>(all.size()));
  std::printf("rating and ranking them (stable sort, new list): %.1f ms\n", rankMs);
  std::printf("(checksum %.3f, %zu ranked)\n", sink, ranked.size());
}
