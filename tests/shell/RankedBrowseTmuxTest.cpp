/*
 * Drives the real program in a tmux pane through a ranking whose entries do not fit on one screen.
 * A generated term is written to slot 1 of a temporary directory, restored through the menus and
 * ranked. From then on each key is sent only once the screen brought by the previous one has
 * appeared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/ClassTable.h"
#include "storage/SlotFile.h"
#include "support/Records.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

// The first line of the pane.
std::string FirstRow(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

// Entries of twelve classes are taller than 80x25: the real program keeps
// each entry's heading on the first row while it waits, pages with PgDn to
// the next entry and with PgUp back.
TEST(RankedBrowseTmux, TwelveClassEntriesKeepTheirHeadingBothWays) {
  ClassTable term;
  for (int k = 0; k < 12; ++k) {
    // Class k has the hour from 7 + k to itself on either day, so no choice of sections clashes
    // and all 2^12 = 4,096 combinations count as compatible.
    const ClockTime start = 7.0 + k, end = 7.50 + k;
    term.Classes.push_back(Class("C" + std::to_string(k + 1),
                                 {Section(start, end, Mon, "1"), Section(start, end, Tue, "2")},
                                 {.Name = "Class " + std::to_string(k + 1), .Credits = 3}));
  }
  TempDir dir;
  const Result<> written = WriteSlotFile(SlotPath(dir.Path(), 1), "Twelve classes", term);
  ASSERT_TRUE(written) << written.Reason();
  TmuxSession tmux(TmuxSession::Quote(CLASSPLAN_BINARY) + "; exec sleep 30", dir.Path(), 80, 25);
  ToMainMenu(tmux);
  RestoreSlot(tmux, 1);
  tmux.Type("*2");
  ASSERT_TRUE(tmux.WaitFor("Compatible schedules found: 4,096")) << tmux.Capture();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("*** BEST POSSIBLE SCHEDULE ***")) << tmux.Capture();
  tmux.Type("x");

  // Both texts must be in the same capture: the heading alone cannot tell an entry's first page
  // from its second.
  auto waitsAt = [&](const std::string& heading, const std::string& status) {
    return tmux.WaitUntil(
        [&](const std::string& s) { return FirstRow(s).starts_with(heading) && s.find(status) != std::string::npos; });
  };
  ASSERT_TRUE(waitsAt("BEST # 1 OF 4,096 : rating ", "more: PgDn")) << tmux.Capture();
  tmux.SendKeys("PgDn");
  // 12 classes of 3 credits give 36, shown on the entry's last page.
  ASSERT_TRUE(waitsAt("BEST # 1 OF 4,096 : rating ", "Total credits: 36")) << tmux.Capture();
  tmux.SendKeys("PgDn");
  ASSERT_TRUE(waitsAt("BEST # 2 OF 4,096 : rating ", "more: PgDn")) << tmux.Capture();
  tmux.SendKeys("PgUp");
  ASSERT_TRUE(waitsAt("BEST # 1 OF 4,096 : rating ", "more: PgDn")) << tmux.Capture();
  // PgUp from entry 2 lands on the top of entry 1, not on its last page.
  EXPECT_EQ(tmux.Capture().find("Total credits"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("[0]. Back to main menu.")) << tmux.Capture();
}

}  // namespace
