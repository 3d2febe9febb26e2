#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "model/ClockTime.h"
#include "storage/SlotFile.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

// Nine classes of ten one-minute sections, then three that share two hours
// (20 sections each, the first hour on Tuesdays, the second on Wednesdays,
// so that no class has all its sections on one day and no count of minutes
// settles it), then a class of 90 one-minute sections each of which meets
// exactly one section of the first nine, and one more section in the first
// of the two hours. No schedule exists, but every choice of the first nine
// leaves the last class different, so nothing the search has seen before
// repeats; and the last section ties the three to the rest, so the
// existence check, which takes the classes with the fewest choices first,
// meets them behind the nine and runs out of work.
ClassTable StressTerm() {
  ClassTable t;
  auto add = [&](int k, int sections, auto sectionOf) {
    ClassRecord c;
    c.CourseCode = "K" + std::to_string(k);
    c.ClassName = "Stress class";
    c.Credits = 3;
    for (int s = 0; s < sections; ++s) c.Sections.push_back(sectionOf(s));
    t.Classes.push_back(c);
  };
  auto oneMinute = [](int minute) { return SectionRecord{"S", "1", TimeAtMinute(minute), TimeAtMinute(minute), 0x02}; };
  for (int k = 1; k <= 9; ++k) add(k, 10, [&](int s) { return oneMinute(8 * 60 + 10 * (k - 1) + s); });
  for (int k = 10; k <= 12; ++k)
    add(k, 20, [](int s) {
      return SectionRecord{"S", "1", s < 10 ? 18.0 : 19.0, s < 10 ? 18.50 : 19.50,
                           static_cast<DaySet>(s < 10 ? 0x02 : 0x04)};
    });
  add(13, 91, [&](int s) { return s < 90 ? oneMinute(8 * 60 + s) : SectionRecord{"S", "1", 18.0, 18.50, 0x02}; });
  return t;
}

TEST(SearchStopTmux, EscStopsAHeavySearchAtOnceAndTheClashIsNamed) {
  TempDir dir;
  const Result<> written = WriteSlotFile(SlotPath(dir.Path(), 1), "Stress term", StressTerm());
  ASSERT_TRUE(written) << written.Reason();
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
