// The ranking of "[2]" under hard filters beside the same ranking without
// them: the filters cut sections before the walk, so a filtered ranking of
// a large term costs no more than the whole one, and usually less. Also the
// look for the filters that leave nothing.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "search/ClassSets.h"
#include "search/Filters.h"
#include "search/ranking/Ranking.h"

using namespace classsets;

namespace {

template <typename F>
double Ms(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Row(const char* title, const ClassTable& term, const ScheduleFilters& filters) {
  Ranking r;
  const double ms = Ms([&] {
    const auto filtered = ApplyFilters(term, filters);
    r = RankFiltered(*filtered, Preferences{}, 10);
  });
  std::printf("  %-46s top 10 with both counts: %9.1f ms, %s schedules\n", title, ms, r.Schedules.ToString().c_str());
}

}  // namespace

int main() {
  std::mt19937 rng(5);
  const ClassTable term = LargeTerm(rng, 8, 20, 2);
  std::printf("Large term of 8 classes of 20 sections, default preferences\n");
  Row("no filter", term, {});
  Row("F free", term, {.FreeDays = 0x10});
  Row("nothing before 10:00 AM", term, {.NotBefore = 10.0});
  Row("F free, nothing before 10:00 AM or after 5 PM", term, {.FreeDays = 0x10, .NotBefore = 10.0, .NotAfter = 17.0});
  Row("C1 section 1 locked, C2 section 1 left out", term, {.Locks = {{"C1", "1"}}, .Excludes = {{"C2", "1"}}});

  const ScheduleFilters none = {.FreeDays = 0x1F};
  FilterExplanation why;
  const double ms = Ms([&] { why = ExplainFilters(term, Preferences{}, none); });
  std::printf("  the filters that leave nothing (MTUWTHF free): %.1f ms: %s\n", ms, why.Message.c_str());
}
