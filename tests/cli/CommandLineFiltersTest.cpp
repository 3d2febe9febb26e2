// The hard filters of the schedules and calendar commands, and the equal
// sections that the ranking's CSV and JSON name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cli/CommandLine.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "search/Filters.h"
#include "storage/SlotFile.h"
#include "support/CommandLineRun.h"
#include "support/Files.h"
#include "support/Records.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

// 12 compatible schedules, 8 distinct timetables: CS101 01 and 03 meet at
// the same times, so the ranking folds them into one entry.
constexpr const char* kTerm =
    "code,name,credits,must,section,start,end,days,schedule\n"
    "CS101,Intro to Programming,4,Y,01,8:30AM,9:20AM,MWF,LEC A\n"
    "CS101,Intro to Programming,4,Y,02,13:00,13:50,TUTH,\n"
    "CS101,Intro to Programming,4,Y,03,8:30AM,9:20AM,MWF,LEC C\n"
    "MA201,\"Calculus, II\",3,Y,1,9:00AM,10:15AM,TUTH,Room 5\n"
    "MA201,\"Calculus, II\",3,Y,2,10:00AM,10:50AM,MWF,\n"
    "ART1,Dessin,2,N,A,2:00PM,4:45PM,TH,Studio\n";

constexpr const char* kTermDays = "2026-09-07..2026-12-18";

struct Term {
  TempDir dir;
  Term() {
    WriteFile(dir.Path() / "term.csv", kTerm);
    EXPECT_EQ(Run({"import", (dir.Path() / "term.csv").string(), "--slot", "1"}).code, 0);
  }
  CliOutcome Run(const std::vector<std::string>& args) const { return RunCli(dir.Path(), args); }
  CliOutcome Schedules(std::vector<std::string> args) const {
    args.insert(args.begin(), {"schedules", "--slot", "1"});
    return Run(args);
  }
};

// The schedules of the text form, each without its heading line.
std::vector<std::string> Bodies(const std::string& text) {
  std::vector<std::string> bodies;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("SCHEDULE #"))
      bodies.emplace_back();
    else if (!bodies.empty())
      bodies.back() += line + "\n";
  }
  return bodies;
}

}  // namespace

// Each filter alone and a few together: the schedules in the order found
// are exactly those of the whole list that keep the filters, and the counts
// of the ranking are those of the filtered set.
TEST(CommandLineFilters, EachFilterKeepsExactlyTheSchedulesThatKeepIt) {
  Term t;
  ClassTable table;
  table.Classes = ReadSlotFile(t.dir.Path() / "SCHED0.DAT")->Classes;
  ScheduleList all(table.ClassCount());
  classsets::QuietProgress progress;
  FindCompatibleSchedules(table, Preferences{}, all, progress);
  ASSERT_EQ(all.size(), 12u);
  const std::vector<std::string> allBodies = Bodies(t.Schedules({}).out);
  ASSERT_EQ(allBodies.size(), 12u);

  const struct {
    std::vector<std::string> args;
    ScheduleFilters filters;
    int schedules, timetables;
  } cases[] = {
      {{"--free", "F"}, {.FreeDays = Fri}, 2, 2},
      {{"--free", "tuth"}, {.FreeDays = Tue | Thu}, 2, 1},
      {{"--not-before", "10:00"}, {.NotBefore = 10.00}, 2, 2},
      {{"--not-before", "9:00 am"}, {.NotBefore = 9.00}, 4, 4},
      {{"--not-after", "14:00"}, {.NotAfter = 14.00}, 6, 4},
      {{"--lock", "ART1/A"}, {.Locks = {{"ART1", "A"}}}, 6, 4},
      {{"--lock", "cs101/03"}, {.Locks = {{"CS101", "03"}}}, 4, 4},
      {{"--lock", "CS101/01", "--lock=CS101/03"}, {.Locks = {{"CS101", "01"}, {"CS101", "03"}}}, 8, 4},
      {{"--exclude", "CS101/02"}, {.Excludes = {{"CS101", "02"}}}, 8, 4},
      {{"--exclude", "CS101/01", "--exclude", "MA201/1"}, {.Excludes = {{"CS101", "01"}, {"MA201", "1"}}}, 4, 4},
      {{"--free", "TH", "--not-after", "11:00", "--exclude", "CS101/03"},
       {.FreeDays = Thu, .NotAfter = 11.00, .Excludes = {{"CS101", "03"}}},
       1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    const CliOutcome found = t.Schedules(c.args);
    ASSERT_EQ(found.code, 0) << found.err;
    EXPECT_EQ(found.err, "");
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (KeepsFilters(table, std::vector<std::uint16_t>(all[i].begin(), all[i].end()), c.filters))
        kept.push_back(allBodies[i]);
    EXPECT_EQ(Bodies(found.out), kept);
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(c.schedules));

    std::vector<std::string> json = c.args;
    json.insert(json.end(), {"--best", "--format", "json"});
    const CliOutcome ranked = t.Schedules(json);
    ASSERT_EQ(ranked.code, 0) << ranked.err;
    const auto doc = nlohmann::json::parse(ranked.out);
    EXPECT_EQ(doc["count"], c.schedules);
    EXPECT_EQ(doc["timetables"], c.timetables);
    EXPECT_EQ(doc["schedules"].size(), static_cast<std::size_t>(c.timetables));
  }
}

// The text of a filtered ranking names the filters under its count line;
// its entries are written with the slot's own sections, here 03 of CS101
// as the only one left of three.
TEST(CommandLineFilters, ARankingAndACalendarTakeTheLockedSectionsAndLeaveOutTheExcluded) {
  Term t;
  const CliOutcome text = t.Schedules({"--best", "--top", "1", "--lock", "CS101/03", "--not-after", "14:00"});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_TRUE(
      text.out.starts_with("RANKING: 2 distinct timetables of 2 compatible schedules\n"
                           "FILTERS: ends by 02:00 PM, CS101 section 03 locked\n\n"
                           "BEST # 1 OF  2 : rating "))
      << text.out;
  EXPECT_NE(text.out.find("03     LEC C  MWF  08:30 AM - 09:20 AM"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("also:"), std::string::npos) << text.out;

  const struct {
    std::vector<std::string> filters;
    std::string section;
  } cases[] = {{{}, "02"}, {{"--exclude", "CS101/02"}, "01"}, {{"--lock", "CS101/03"}, "03"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"calendar", "--slot",  "1",    "--best",
                                     "--term",   kTermDays, "--tz", "America/Chicago"};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    const CliOutcome cal = t.Run(args);
    ASSERT_EQ(cal.code, 0) << cal.err;
    EXPECT_NE(cal.out.find("SUMMARY:CS101 Intro to Programming"), std::string::npos) << cal.out;
    EXPECT_NE(cal.out.find("DESCRIPTION:Section " + c.section), std::string::npos) << c.section << cal.out;
  }
}

// Filters that leave no schedule: nothing on standard output, the filters
// that leave none on standard error, exit code 1; a calendar's file is not
// made.
TEST(CommandLineFilters, FiltersThatLeaveNothingSayWhichAndExitWith1) {
  Term t;
  const std::string why =
      "no compatible schedule keeps F free and starts at 10:00 AM or later; keeping F free alone leaves 2; "
      "starting at 10:00 AM or later alone leaves 2\n";
  const std::vector<std::string> filters = {"--free", "F", "--not-before", "10:00"};
  const fs::path ics = t.dir.Path() / "term.ics";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"schedules", "--slot", "1"}, "classplan: schedules: " + why},
      {{"schedules", "--slot", "1", "--format", "json"}, "classplan: schedules: " + why},
      {{"schedules", "--slot", "1", "--best", "--format", "csv"}, "classplan: schedules: " + why},
      {{"calendar", "--slot", "1", "--rank", "1", "--term", kTermDays, "--tz", "America/Chicago", "-o", ics.string()},
       "classplan: calendar: " + why},
      // A locked section on the day kept free; the filter that does not
      // take part is not named.
      {{"schedules", "--slot", "1", "--best", "--free", "TH", "--not-after", "17:00", "--lock", "CS101/02"},
       "classplan: schedules: no compatible schedule keeps TH free and takes CS101 section 02; "
       "keeping TH free alone leaves 2; taking CS101 section 02 alone leaves 4\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    if (args.back() != "CS101/02") args.insert(args.end(), filters.begin(), filters.end());
    const CliOutcome r = t.Run(args);
    EXPECT_EQ(r.code, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "") << c.err;
  }
  EXPECT_FALSE(fs::exists(ics));
}

// Wrong filters are usage errors (exit code 2, one line): a value that
// cannot be read, a class or section the slot does not hold, a filter of
// one value given twice.
TEST(CommandLineFilters, AFilterThatCannotBeReadOrNamesWhatIsNotThereIsRefused) {
  Term t;
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--lock", "MA201/9"}, "--lock MA201/9: no section 9 of MA201"},
      {{"--best", "--exclude", "CS101/01", "--exclude", "PHYS/1"}, "--exclude PHYS/1: no class PHYS"},
      {{"--lock", "CS101"}, "--lock: \"CS101\" is not of the form CODE/SECTION"},
      {{"--exclude", "/01"}, "--exclude: \"/01\" names no course code before the /"},
      {{"--free", "Q"}, "--free: \"Q\" is not a set of days (such as F or MWF)"},
      {{"--not-before", "25:00"}, "--not-before: \"25:00\" is not a time of the form HH:MM (10:00 or 14:30)"},
      {{"--not-after", "5pm"}, "--not-after: \"5pm\" is not a time of the form HH:MM (10:00 or 14:30)"},
      {{"--free", "F", "--free", "M"}, "--free given twice"},
      {{"--not-after", "14:00", "--not-after=15:00"}, "--not-after given twice"},
      {{"--lock"}, "--lock needs a value (try --help)"},
  };
  for (const auto& c : cases) {
    const CliOutcome r = t.Schedules(c.args);
    EXPECT_EQ(r.code, 2) << c.err;
    EXPECT_EQ(r.err, "classplan: schedules: " + c.err + "\n");
    EXPECT_EQ(r.out, "");
  }
  const CliOutcome cal = t.Run(
      {"calendar", "--slot", "1", "--best", "--term", kTermDays, "--tz", "America/Chicago", "--exclude", "CS101/04"});
  EXPECT_EQ(cal.code, 2);
  EXPECT_EQ(cal.err, "classplan: calendar: --exclude CS101/04: no section 04 of CS101\n");
}

// The entries that stand for CS101 01 and 03 name 03 in JSON ("also" of
// the section, only where there is one) and in the ranking's CSV column;
// excluding 03 leaves no equal section; the schedules in the order found
// are written as before.
TEST(CommandLineFilters, TheRankingsJsonAndCsvNameTheEqualSections) {
  Term t;
  const CliOutcome json = t.Schedules({"--best", "--format", "json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  int folded = 0;
  for (const auto& entry : doc["schedules"])
    for (const auto& section : entry["sections"]) {
      const bool first = section["code"] == "CS101" && section["section"] == "01";
      EXPECT_EQ(section.contains("also"), first) << section.dump();
      if (!first) continue;
      EXPECT_EQ(section["also"], nlohmann::json::parse(R"(["03"])"));
      ++folded;
    }
  EXPECT_EQ(folded, 4);
  // The keys of before stay where they were; "also" comes last.
  EXPECT_NE(json.out.find(R"("text":"LEC A","meetings":[{"start":"08:30","end":"09:20","days":"MWF","text":"LEC A"}],)"
                          R"("also":["03"]})"),
            std::string::npos)
      << json.out;

  const CliOutcome csv = t.Schedules({"--best", "--format", "csv"});
  ASSERT_EQ(csv.code, 0) << csv.err;
  std::istringstream rows(csv.out);
  std::string row;
  std::getline(rows, row);
  EXPECT_TRUE(row.ends_with(",schedule,also")) << row;
  int rowsWithAlso = 0;
  while (std::getline(rows, row)) {
    const bool first = row.find(",CS101,Intro to Programming,4,Y,01,") != std::string::npos;
    EXPECT_TRUE(row.ends_with(first ? ",LEC A,03" : ",")) << row;
    rowsWithAlso += first;
  }
  EXPECT_EQ(rowsWithAlso, 4);

  const CliOutcome none = t.Schedules({"--best", "--format", "json", "--exclude", "CS101/03"});
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out.find("\"also\""), std::string::npos) << none.out;
  for (const char* format : {"json", "csv"})
    EXPECT_EQ(t.Schedules({"--format", format}).out.find("also"), std::string::npos) << format;
}
