// A list of "[1]" that stopped at its bound while the count went on: the
// browser goes on past it to every schedule, in the order found.
#include <gtest/gtest.h>

#include <string>

#include "screens/output/Browser.h"
#include "search/ClassSets.h"
#include "search/Enumeration.h"
#include "support/Session.h"

namespace {

class FileText : public OutputDestination {
 public:
  void Write(std::string_view piece) override { text += piece; }
  Result<> Finish() override { return {}; }
  std::string text;
};

class OnScreen : public OutputDestination {
 public:
  explicit OnScreen(Console& con) : con_(con) {}
  bool IsScreen() const override { return true; }
  void Write(std::string_view piece) override {
    // The console shows a page only until the next one; text keeps them all for counting.
    con_.Write(piece);
    text += piece;
  }
  Result<> Finish() override { return {}; }
  std::string text;

 private:
  Console& con_;
};

// 3 classes of 3 sections that all fit: 27 schedules; the list keeps `kept`.
struct PastTheList : Session {
  ScheduleList list;
  // Three sections in each of three classes give 3 * 3 * 3 = 27 schedules. The list stops at kept,
  // so with 10 there are 17 that it does not hold.
  explicit PastTheList(std::size_t kept) {
    st.Classes = classsets::AllCompatible(3, 3);
    classsets::QuietProgress quiet;
    FindCompatibleSchedules(st.Classes, st.Prefs, list, quiet, kept);
  }
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Searching on from at + 1 finds the next match, and a text without a match counts 0.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(BrowserPastTheList, AFileGetsEverySchedulePastTheListAsTheWholeListWouldGive) {
  PastTheList whole(27), part(10);
  // A list that held all 27 would make the comparison below prove nothing.
  ASSERT_EQ(part.list.size(), 10u);
  FileText all, parts;
  WriteSchedules(whole.con, whole.st, all, whole.list, 27, OutputMode::Both, Destination::File);
  WriteSchedules(part.con, part.st, parts, part.list, 27, OutputMode::Both, Destination::File);
  // Both mode writes the heading above the section list and again above the grid: 27 * 2 = 54.
  EXPECT_EQ(Count(parts.text, "SCHEDULE #"), 54u);
  EXPECT_NE(parts.text.find("SCHEDULE #27 OF 27 :"), std::string::npos);
  EXPECT_EQ(parts.text, all.text);
}

TEST(BrowserPastTheList, TheScreenPagesPastTheListAndEscEndsThere) {
  PastTheList b(10);
  // Each blank turns one page, so eleven lead from schedule 1 to schedule 12, two beyond the ten
  // in the list, and Esc is read there.
  for (int i = 0; i < 11; ++i) b.keys.Type(" ");
  b.keys.Press(Key::Esc);
  OnScreen screen(b.con);
  WriteSchedules(b.con, b.st, screen, b.list, 27, OutputMode::Normal, Destination::Screen);
  EXPECT_EQ(b.keys.KeysLeft(), 0u);
  EXPECT_EQ(Count(screen.text, "SCHEDULE #"), 12u);
  EXPECT_NE(screen.text.find("SCHEDULE #12 OF 27 :"), std::string::npos);
}
