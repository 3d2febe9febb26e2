#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>

#include "slots/SlotFile.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

// Nine classes of ten sections that fit with anything, then three that share
// two hours: no schedule exists, but the search must wade through a billion
// combinations of the first nine before it can tell.
ClassTable StressTerm() {
  ClassTable t;
  auto add = [&](int k, auto timeOf) {
    ClassRecord c;
    c.CourseCode = "K" + std::to_string(k);
    c.ClassName = "Stress class";
    c.Credits = 3;
    for (int s = 0; s < 10; ++s) {
      const double start = timeOf(s);
      c.Sections.push_back(SectionRecord{"S", std::to_string(s + 1), start, start + 0.50, 0x1F});
    }
    t.Classes.push_back(c);
  };
  for (int k = 1; k <= 9; ++k) add(k, [k](int) { return 6.0 + k; });
  for (int k = 10; k <= 12; ++k) add(k, [](int s) { return s < 5 ? 18.0 : 19.0; });
  return t;
}

TEST(SearchStopTmux, EscStopsAHeavySearchAtOnceAndTheClashIsNamed) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteSlotFile(SlotPath(dir.Path(), 1), "Stress term", StressTerm(), error)) << error;
  TmuxSession tmux(TmuxSession::Quote(CLASSPLAN_BINARY) + "; exec sleep 30", dir.Path());
  ToMainMenu(tmux);
  RestoreSlot(tmux, 1);
  tmux.Type("*1");
  // A full row of dots: the search is under way.
  ASSERT_TRUE(tmux.WaitFor(std::string(80, '.'))) << tmux.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.SendKeys("Escape");
  // The stop, and the explanation after it, take no noticeable time.
  ASSERT_TRUE(tmux.WaitFor("(search stopped by the user)", std::chrono::seconds(2))) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("PRESS A KEY TO CONTINUE")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("These compulsory classes cannot all be taken together:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("K10 (#10), K11 (#11), K12 (#12)"), std::string::npos) << screen;
}

}  // namespace
