// Class CSV import and export of a large class set, and the command line's
// ranking beside the ranking the program runs for "[2]".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "cli/CommandLine.h"
#include "exchange/ClassCsv.h"
#include "model/ClockTime.h"
#include "search/ClassSets.h"
#include "search/ranking/Ranking.h"
#include "shell/BestSchedule.h"
#include "storage/SlotFile.h"

namespace {

// Returns the shortest of the runs. What work leaves in its captured variables is that of the last
// run, not of the fastest, so callers may read it afterwards only where the runs give the same
// result.
double BestMs(int runs, const std::function<void()>& work) {
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (run == 0 || ms < best) best = ms;
  }
  return best;
}

// 50 classes of 100 sections each, with texts of their full length and
// names that need quoting.
ClassTable FiftyClasses() {
  std::mt19937 rng(16);
  ClassTable t;
  for (int k = 0; k < 50; ++k) {
    ClassRecord c;
    c.CourseCode = "DEPT " + std::to_string(100 + k);
    c.ClassName = "Topics in \"Applied\" Studies, part " + std::to_string(k);
    c.Credits = static_cast<std::int16_t>(1 + k % 5);
    // Every third class from the first is optional, 17 of the 50.
    c.Optional = k % 3 == 0 ? 1 : 0;
    for (int s = 0; s < 100; ++s) {
      // Starts fall on five-minute steps from 7:00 AM to 7:25 PM (149 steps), so the latest
      // section ends at 8:15 PM.
      const int start = 7 * 60 + 5 * static_cast<int>(rng() % 150);
      // The comma in the place makes this field need quoting too, and 1 + rng() % 31 leaves no
      // section without a day.
      c.Sections.push_back(SectionRecord{
          "ROOM " + std::to_string(rng() % 1000) + ", BLDG " + std::to_string(rng() % 40), std::to_string(s + 1),
          TimeAtMinute(start), TimeAtMinute(start + 50), static_cast<DaySet>(1 + rng() % 31)});
    }
    t.Classes.push_back(c);
  }
  return t;
}

void ImportExport() {
  const ClassTable t = FiftyClasses();
  std::string csv;
  const double exportMs = BestMs(7, [&] { csv = EncodeClassCsv(t); });
  ClassCsvError error;
  std::size_t classes = 0;
  // Decodes the text left by the last export run, so the export has to be measured first.
  const double importMs = BestMs(7, [&] {
    const auto back = DecodeClassCsv(csv, error);
    // A failed decode counts as 0 classes, which the report turns into IMPORT FAILED. Only the
    // number of classes is checked, not their contents.
    classes = back ? back->Classes.size() : 0;
  });
  std::printf("class CSV of 50 classes, 5,000 sections (%zu bytes)\n", csv.size());
  std::printf("  export: %.2f ms\n  import (every row checked): %.2f ms%s\n\n", exportMs, importMs,
              classes == 50 ? "" : "  IMPORT FAILED");
}

// The command line's `schedules --best --top 10` (slot file read, SCHED.PRF
// looked for, ranking, text written) beside the ranking of "[2]" alone.
void RankSideBySide(const char* name, const ClassTable& t) {
  // The process id in the name keeps two benchmarks running at once from sharing a slot file.
  const auto dir = std::filesystem::temp_directory_path() / ("classplan-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  if (const auto written = WriteSlotFile(SlotPath(dir, 1), "bench", t); !written)
    std::printf("cannot write the slot: %s\n", written.Reason().c_str());
  const Preferences prefs;
  std::size_t ranked = 0;
  const double interactive = BestMs(5, [&] { ranked = RankTimetables(t, prefs, RankedOnScreen).Best.size(); });
  std::size_t bytes = 0;
  // The slot number must match the one written above, since the command reads its classes from
  // that file in dir.
  const std::vector<std::string> args = {"schedules", "--slot", "1", "--best", "--top", "10"};
  const double command = BestMs(5, [&] {
    // The streams are made anew in each run, so bytes counts one run's output. Writing to memory
    // keeps the terminal's speed out of the time.
    std::ostringstream out, err;
    RunCommandLine(args, out, err, dir);
    bytes = out.str().size();
  });
  // Must wait until the last command run, as each one is given this directory.
  std::filesystem::remove_all(dir);
  std::printf("%s\n", name);
  std::printf("  ranking of [2] (first %zu timetables): %.1f ms\n", ranked, interactive);
  // A ratio above 1 is what the command costs beyond the ranking alone.
  std::printf("  schedules --best --top 10: %.1f ms (%zu bytes written), %.2fx\n\n", command, bytes,
              command / interactive);
}

}  // namespace

int main() {
  ImportExport();
  std::mt19937 rng(1);
  RankSideBySide("6 classes x 10 sections, 10^6 combinations (baseline of bench_enumeration)",
                 classsets::RandomWeek(rng, 6, 10, 8, 12, 80, 2));
  // A second generator with the same seed, not the one already drawn from: bench_enumeration also
  // seeds this set with 1, and continuing with rng would give different classes.
  std::mt19937 heavy(1);
  RankSideBySide("12 classes x 10 sections, 10^12 combinations (the heaviest set of bench_enumeration)",
                 classsets::RandomWeek(heavy, 12, 10, 8, 13, 110, 3));
  std::mt19937 wide(3);
  RankSideBySide("7 classes x 12 sections over 8 AM to 9 PM, one day each (many compatible)",
                 classsets::RandomWeek(wide, 7, 12, 8, 21, 50, 1));
}
