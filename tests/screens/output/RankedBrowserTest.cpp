#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/RankingText.h"
#include "formats/ScheduleFormats.h"
#include "screens/output/RankedBrowser.h"
#include "search/ranking/Ranking.h"
#include "support/Records.h"
#include "support/Session.h"

namespace {

// Twelve classes of two sections, one on Monday and one on Tuesday, in their
// own hours: 4,096 timetables, each entry taller than a 25-row screen (its
// list takes 27 rows under the heading).
ClassTable TwelveClasses() {
  ClassTable t;
  for (int k = 0; k < 12; ++k) {
    const ClockTime start = 7.0 + k, end = 7.50 + k;
    t.Classes.push_back(Class("C" + std::to_string(k + 1),
                              {Section(start, end, Mon, "1"), Section(start, end, Tue, "2")},
                              {.Name = "Class " + std::to_string(k + 1), .Credits = 3}));
  }
  return t;
}

struct RankedBrowse : Session {
  Ranking ranking;
  Ranking full;
  std::vector<std::size_t> reasonsAsked;
  int filtersAsked = 0;

  explicit RankedBrowse(ClassTable table, OutputMode mode = OutputMode::Normal) {
    st.Classes = std::move(table);
    st.Display.Mode = mode;
    ranking = RankTimetables(st.Classes, st.Prefs, 10);
    full = RankTimetables(st.Classes, st.Prefs, 5000);
  }

  // Browses until the script runs out; false when the browse ended first.
  bool BrowseUntilWaiting() {
    auto out = OpenOutput(con, st, Destination::Screen);
    RankedBrowsingHooks hooks;
    hooks.extend = [&](std::size_t needed) {
      ranking = RankTimetables(st.Classes, st.Prefs, std::max(needed, 2 * ranking.Best.size()));
      return true;
    };
    hooks.reasons = [&](std::size_t i) { reasonsAsked.push_back(i); };
    hooks.filters = [&] {
      ++filtersAsked;
      return false;
    };
    try {
      WriteRanking(con, st, *out, ranking, RankedOnScreenLimit(ranking), st.Display.Mode, Destination::Screen, hooks);
    } catch (const ScriptExhausted&) {
      return true;
    }
    return false;
  }

  std::string HeadingOf(std::size_t place) const {
    return RankedHeading(place, full.Timetables, full.Best[place - 1].Rating, TiedWith(full, place - 1));
  }
  std::string Status() const { return Row(Screen().Rows()); }
  bool Shows(const std::string& text) const { return Text().find(text) != std::string::npos; }
};

std::string Trimmed(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

// Every key moves to the page or entry it names, and whatever page waits for
// a key has the entry's place and rating on its first row.
TEST(RankedBrowser, MovesBothWaysAndKeepsTheHeadingOnEveryPage) {
  const BiosKey pgdn = Key::PgDn, pgup = Key::PgUp;
  struct Case {
    std::string name;
    std::vector<BiosKey> keys;
    std::size_t entry;
    bool lastPage;  // the page with the credits, not the first one
  };
  const BiosKey enter = Key::Enter, space = KeyForChar(' '), minus = KeyForChar('-'), g = KeyForChar('g');
  const std::vector<Case> cases = {
      {"first page", {}, 1, false},
      {"PgDn: the rest of entry 1", {pgdn}, 1, true},
      {"PgDn twice: entry 2", {pgdn, pgdn}, 2, false},
      {"PgUp from entry 2: entry 1", {pgdn, pgdn, pgup}, 1, false},
      {"PgUp within an entry: its first page", {pgdn, pgdn, pgdn, pgup}, 2, false},
      {"Down, Enter, Space go on", {Key::Down, enter, space}, 2, true},
      {"Up and - go back", {pgdn, pgdn, pgdn, pgdn, Key::Up, minus}, 1, false},
      {"Backspace goes back", {pgdn, pgdn, pgdn, pgdn, Key::Backspace}, 2, false},
      {"PgUp on the first page stays", {pgup}, 1, false},
      {"Home: the first entry", {pgdn, pgdn, pgdn, pgdn, Key::Home}, 1, false},
      {"any other key goes on", {KeyForChar('x')}, 1, true},
      {"G 25: past the first ranked", {g, KeyForChar('2'), KeyForChar('5'), enter}, 25, false},
      {"G past the end: the last",
       {g, KeyForChar('9'), KeyForChar('9'), KeyForChar('9'), KeyForChar('9'), enter},
       4096,
       false},
      {"G with nothing typed stays", {pgdn, pgdn, g, enter}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RankedBrowse b(TwelveClasses());
    for (const BiosKey k : c.keys) b.keys.Press(k);
    ASSERT_TRUE(b.BrowseUntilWaiting()) << b.Text();
    EXPECT_EQ(b.Row(1), b.HeadingOf(c.entry)) << b.Text();
    EXPECT_EQ(b.Shows("Total credits: 36"), c.lastPage) << b.Text();
    EXPECT_EQ(Trimmed(b.Status()), RankedStatusLine(c.lastPage ? RankedPageEnd::LastPage : RankedPageEnd::More));
    if (!c.lastPage) {
      EXPECT_EQ(Trimmed(b.Row(2)), "C1    Class 1");
    }
  }
}

// A page is cut between classes: the first page holds eleven whole classes
// (22 rows under the heading), the second the twelfth and the credits.
TEST(RankedBrowser, APageEndsBetweenClasses) {
  RankedBrowse b(TwelveClasses());
  ASSERT_TRUE(b.BrowseUntilWaiting());
  EXPECT_EQ(Trimmed(b.Row(22)), "C11    Class 11");
  EXPECT_NE(b.Row(23), "");
  EXPECT_EQ(b.Row(24), "");
  RankedBrowse c(TwelveClasses());
  c.keys.Press(Key::PgDn);
  ASSERT_TRUE(c.BrowseUntilWaiting());
  EXPECT_EQ(Trimmed(c.Row(2)), "C12    Class 12");
}

TEST(RankedBrowser, EscEndsAndTheLastEntryGoesBackToTheCaller) {
  RankedBrowse b(TwelveClasses());
  b.keys.Press(Key::PgDn).Press(Key::Esc);
  EXPECT_FALSE(b.BrowseUntilWaiting());
  EXPECT_EQ(b.keys.KeysLeft(), 0u);

  ClassTable one;
  one.Classes = {Class("MATH 1", {Section(9.0, 9.5, Mon, "1")})};
  RankedBrowse c(one);
  c.keys.Type("x");
  EXPECT_FALSE(c.BrowseUntilWaiting());
}

TEST(RankedBrowser, WhyAndFiltersComeBackToTheSamePage) {
  RankedBrowse b(TwelveClasses());
  b.keys.Press(Key::PgDn).Press(Key::PgDn).Press(Key::PgDn).Type("w").Type("f");
  ASSERT_TRUE(b.BrowseUntilWaiting());
  EXPECT_EQ(b.reasonsAsked, std::vector<std::size_t>{1});
  EXPECT_EQ(b.filtersAsked, 1);
  EXPECT_EQ(b.Row(1), b.HeadingOf(2));
  EXPECT_TRUE(b.Shows("Total credits: 36"));
}

// In mode Both the list comes first, then the timetable under the heading
// again; back from the timetable is the list.
TEST(RankedBrowser, BothShowsTheTimetableUnderItsHeadingAfterTheList) {
  ClassTable two;
  two.Classes = {Class("MATH 1", {Section(9.0, 9.5, Mon, "1"), Section(10.0, 10.5, Mon, "2")}),
                 Class("CHEM 2", {Section(13.0, 14.0, Tue, "7")})};
  RankedBrowse b(two, OutputMode::Both);
  ASSERT_TRUE(b.BrowseUntilWaiting());
  EXPECT_EQ(Trimmed(b.Status()), RankedStatusLine(RankedPageEnd::TimetableNext));
  RankedBrowse c(two, OutputMode::Both);
  c.keys.Type("x");
  ASSERT_TRUE(c.BrowseUntilWaiting());
  EXPECT_EQ(c.Row(1), c.HeadingOf(1));
  EXPECT_TRUE(c.Shows("  TIME  ")) << c.Text();
  EXPECT_EQ(Trimmed(c.Status()), RankedStatusLine(RankedPageEnd::LastPage));
  RankedBrowse d(two, OutputMode::Both);
  d.keys.Type("x").Press(Key::PgUp);
  ASSERT_TRUE(d.BrowseUntilWaiting());
  EXPECT_FALSE(d.Shows("  TIME  "));
  EXPECT_TRUE(d.Shows("Total credits:"));
}

// Collects what a file or the printer would get.
class CollectedOutput : public OutputDestination {
 public:
  void Write(std::string_view text) override { text_ += text; }
  Result<> Finish() override { return {}; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// An evening lab is named under the grid: on the screen a page further
// when the grid fills the first, in a file right under the grid.
TEST(RankedBrowser, SaysWhatTheTimetableLeavesOut) {
  ClassTable lab;
  lab.Classes = {Class("CS 101", {Section(9.0, 9.50, Mon, "1")}), Class("ME 230", {Section(18.0, 20.50, Thu, "L4")})};
  const std::string line = "ME 230 L4 TH 06:00 PM - 08:50 PM is outside the timetable's hours";
  RankedBrowse b(lab, OutputMode::Graphic);
  b.keys.Press(Key::PgDn);
  ASSERT_TRUE(b.BrowseUntilWaiting());
  EXPECT_EQ(b.Row(1), b.HeadingOf(1));
  EXPECT_EQ(b.Row(2), line) << b.Text();

  RankedBrowse f(lab, OutputMode::Both);
  CollectedOutput out;
  f.keys.Type("x");  // the pause after what was written
  WriteRanking(f.con, f.st, out, f.ranking, 1, OutputMode::Both, Destination::File, {});
  const std::string& text = out.Text();
  const std::size_t grid = text.find("  TIME  ");
  ASSERT_NE(grid, std::string::npos);
  // The heading, the list, the heading again and the grid, as before.
  const std::string heading = f.HeadingOf(1) + "\n";
  EXPECT_TRUE(text.starts_with("RANKING: 1 distinct timetable of 1 compatible schedule\n\n" + heading)) << text;
  EXPECT_EQ(text.find(heading, text.find(heading) + 1), text.rfind(heading));
  EXPECT_LT(text.find("Total credits: 0\n\n" + heading), grid);
  EXPECT_TRUE(text.ends_with("\xD9\n" + line + "\n")) << text;
}

// Every status line fits the screen's 80 columns.
TEST(RankedBrowser, StatusLinesFitTheScreen) {
  for (const RankedPageEnd end : {RankedPageEnd::LastPage, RankedPageEnd::More, RankedPageEnd::TimetableNext})
    EXPECT_LE(RankedStatusLine(end).size(), 78u) << RankedStatusLine(end);
}

}  // namespace
