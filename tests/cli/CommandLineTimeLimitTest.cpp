// The ranking of the command line stopped by --time-limit: the best seen,
// what is proven on standard error and in the JSON form, exit code 0.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "cli/CommandLine.h"
#include "search/ClassSets.h"
#include "storage/SlotFile.h"
#include "support/CommandLineRun.h"
#include "support/Session.h"

namespace {

struct LargeSlot {
  TempDir dir;
  explicit LargeSlot(const ClassTable& t) { EXPECT_TRUE(WriteSlotFile(SlotPath(dir.Path(), 1), "large", t)); }
  CliOutcome Run(const std::vector<std::string>& args) const { return RunCli(dir.Path(), args); }
  // The best top in JSON, stopped after limit seconds.
  CliOutcome RankedJson(const std::string& top, const std::string& limit) const {
    return Run({"schedules", "--slot", "1", "--best", "--top", top, "--format", "json", "--time-limit", limit});
  }
};

constexpr const char* kUnproven = "the time limit stopped the ranking before it was proven: best ";

TEST(CommandLineTimeLimit, ALargeRankingStopsAtTheLimitWithWhatItProved) {
  std::mt19937 rng(11);
  const LargeSlot slot(classsets::LargeTerm(rng, 12, 30, 3));
  const CliOutcome json = slot.RankedJson("10", "0.3");
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_NE(json.err.find(kUnproven), std::string::npos) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc.at("proven"), false);
  // Counts stopped part way are not given at all.
  EXPECT_TRUE(doc.at("timetables").is_null());
  EXPECT_TRUE(doc.at("count").is_null());
  ASSERT_FALSE(doc.at("schedules").empty());
  if (!doc.at("bound").is_null()) {
    EXPECT_GE(doc.at("bound").get<double>(), doc.at("schedules")[0].at("rating").get<double>());
    EXPECT_NE(json.err.find("; no schedule can rate above +"), std::string::npos) << json.err;
  }
  const CliOutcome text = slot.Run({"schedules", "--slot", "1", "--best", "--top", "1", "--time-limit", "0.01"});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.err.find("the time limit stopped the ranking"), std::string::npos) << text.err;
  // The entry is numbered among the schedules rated, as on the screen.
  const std::size_t rated = text.out.find("RANKING: "), of = text.out.find("BEST # 1 OF ");
  ASSERT_NE(rated, std::string::npos);
  ASSERT_NE(of, std::string::npos);
  const std::string ratedCount = text.out.substr(rated + 9, text.out.find(' ', rated + 9) - rated - 9);
  EXPECT_EQ(text.out.substr(of + 12, ratedCount.size() + 1), ratedCount + " ") << text.out;
  const CliOutcome calendar = slot.Run({"calendar", "--slot", "1", "--best", "--term", "2026-09-07..2026-12-18", "--tz",
                                     "America/Chicago", "--time-limit", "0.3"});
  EXPECT_EQ(calendar.code, 0) << calendar.err;
  EXPECT_NE(calendar.err.find(kUnproven), std::string::npos) << calendar.err;
  EXPECT_NE(calendar.out.find("BEGIN:VCALENDAR"), std::string::npos);
}

// Electives whose ranking is done long before their count: a limit that
// stops the count gives the proven ranking without counts.
TEST(CommandLineTimeLimit, ALimitThatStopsTheCountGivesTheProvenRankingWithoutCounts) {
  std::mt19937 rng(11);
  const LargeSlot slot(classsets::LargeTerm(rng, 26, 8, 20));
  const CliOutcome json = slot.RankedJson("3", "2");
  ASSERT_EQ(json.code, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  EXPECT_TRUE(doc.at("timetables").is_null());
  EXPECT_TRUE(doc.at("count").is_null());
  ASSERT_EQ(doc.at("schedules").size(), 3u);
  // On a machine slow enough to stop the walk itself, the other note.
  if (doc.at("proven") == true) {
    EXPECT_EQ(doc.count("bound"), 0u);
    EXPECT_NE(json.err.find("the time limit stopped the count of the schedules: the ranking is proven"),
              std::string::npos)
        << json.err;
  } else {
    EXPECT_NE(json.err.find(kUnproven), std::string::npos) << json.err;
  }
}

TEST(CommandLineTimeLimit, AProvenRankingSaysNothingMoreAndABadLimitIsRefused) {
  std::mt19937 rng(5);
  const LargeSlot slot(classsets::LargeTerm(rng, 4, 6, 1));
  const CliOutcome plain = slot.Run({"schedules", "--slot", "1", "--best", "--format", "json"});
  const CliOutcome limited = slot.Run({"schedules", "--slot", "1", "--best", "--format", "json", "--time-limit", "60"});
  ASSERT_EQ(limited.code, 0);
  EXPECT_EQ(limited.out, plain.out);
  EXPECT_EQ(limited.err, "");
  EXPECT_EQ(nlohmann::json::parse(limited.out).count("proven"), 0u);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--best", "--time-limit", "0"},
                                               {"--best", "--time-limit", "soon"},
                                               {"--best", "--time-limit", "-1"},
                                               {"--time-limit", "5"}}) {
    std::vector<std::string> all = {"schedules", "--slot", "1"};
    all.insert(all.end(), args.begin(), args.end());
    const CliOutcome r = slot.Run(all);
    EXPECT_EQ(r.code, 2) << args.back();
    EXPECT_NE(r.err.find("--time-limit"), std::string::npos) << r.err;
  }
}

}  // namespace
