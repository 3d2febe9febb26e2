#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "search/ClassSets.h"
#include "storage/SlotFile.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

// A large term (ten classes of thirty sections, about 10^13 schedules)
// whose ranking runs until Esc: meanwhile the screen says how far it is, and
// after Esc that line is gone and the best seen are offered.
TEST(RankingProgressTmux, ALongRankingShowsHowFarItIsUntilEsc) {
  std::mt19937 rng(11);
  const ClassTable term = classsets::RandomWeek(rng, 10, 30, 8, 19, 50, 3);
  TempDir dir;
  const Result<> written = WriteSlotFile(SlotPath(dir.Path(), 1), "Large term", term);
  ASSERT_TRUE(written) << written.Reason();
  TmuxSession tmux(TmuxSession::Quote(CLASSPLAN_BINARY) + "; exec sleep 30", dir.Path());
  ToMainMenu(tmux);
  RestoreSlot(tmux, 1);
  tmux.Type("*2");
  ASSERT_TRUE(tmux.WaitFor("Schedules rated so far: ", std::chrono::seconds(5))) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor(", the best ", std::chrono::seconds(5))) << tmux.Capture();
  // Below it, what is proven while the bounded walk goes on.
  ASSERT_TRUE(tmux.WaitFor("still proving ([ESC] keeps it)", std::chrono::seconds(10))) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find(" found; no schedule can rate above +"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Search stopped by the user: the ranking holds the best of the schedules seen.",
                           std::chrono::seconds(3)))
      << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_EQ(screen.find("so far"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("still proving"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" found; no schedule can rate above +"), std::string::npos) << screen;
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("*** BEST POSSIBLE SCHEDULE ***")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("(only those found before the search stopped)"), std::string::npos) << tmux.Capture();
}

}  // namespace
