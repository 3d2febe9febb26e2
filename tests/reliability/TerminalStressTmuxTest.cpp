// The real binary under tmux, under stress: the terminal shrinks below 80x25
// and grows back on a screen and during a long search, and the program is
// interrupted in the middle of a form, during the search and right after a
// save. Every way out must leave the terminal as it was (line mode, echo,
// visible cursor, normal screen, plain colours) and no file half-written.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "storage/PreferencesCodec.h"
#include "storage/SlotFile.h"
#include "support/Session.h"
#include "support/TmuxSession.h"
#include "support/TmuxSteps.h"

namespace {

namespace fs = std::filesystem;

const char* const kNotice = "ClassPlan needs a terminal of at least 80 x 25";

// Runs the binary in the pane, then reports its exit code and the line
// modes it left behind, and keeps the pane open for capturing.
std::string RunAndReport() {
  return TmuxSession::Quote(CLASSPLAN_BINARY) +
         "; echo EXIT=$?; m=$(stty -a | tr ' ' '\\n' | grep -xE -- '-?(icanon|echo|isig)' | tr '\\n' ' ');"
         " printf 'MODES:%s' \"$m\";"
         " echo; exec sleep 30";
}

std::string LineWith(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) return line;
  return {};
}

bool Has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// The pane's text with every run of blanks and line ends as one blank, for
// text the terminal wraps to its width.
std::string Flat(const std::string& screen) {
  std::string out;
  for (char c : screen) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
  }
  return out;
}

bool NoticeFor(const std::string& screen, const std::string& size) {
  const std::string flat = Flat(screen);
  return Has(flat, kNotice) &&
         Has(flat, "this one is " + size + ". Please enlarge the window (for example with resize -s 25 80");
}

// A full row of the search's progress dots.
const std::string kDotRow(80, '.');

// The classplan process in the pane (the pane itself runs a shell).
std::string ProgramPid(TmuxSession& t) { return "$(pgrep -P " + t.PanePid() + " -x classplan)"; }

void Signal(TmuxSession& t, const std::string& sig) {
  ASSERT_EQ(std::system(("kill -" + sig + " " + ProgramPid(t)).c_str()), 0);
}

// Two requests in a row: the second may come before the program has seen
// the first, and then ends it on the spot.
void SignalTwice(TmuxSession& t, const std::string& sig) {
  ASSERT_EQ(
      std::system(
          ("p=" + ProgramPid(t) + "; kill -" + sig + " $p && { kill -" + sig + " $p 2>/dev/null; true; }").c_str()),
      0);
}

// True when every SGR sequence in line only puts the terminal's own colours
// and plain text back (0, 39, 49).
bool PlainColours(const std::string& line) {
  for (std::size_t at = line.find("\033["); at != std::string::npos; at = line.find("\033[", at + 1)) {
    const std::size_t end = line.find('m', at);
    if (end == std::string::npos) return false;
    std::istringstream params(line.substr(at + 2, end - at - 2));
    for (std::string p; std::getline(params, p, ';');)
      if (!p.empty() && p != "0" && p != "39" && p != "49") return false;
  }
  return true;
}

// After the program has ended: its exit code, and the terminal as the
// shell found it before the program started.
void ExpectRestored(TmuxSession& t, int exitCode) {
  ASSERT_TRUE(t.WaitFor("MODES:")) << t.Capture();
  const std::string plain = t.Capture();
  EXPECT_TRUE(Has(plain, "EXIT=" + std::to_string(exitCode))) << plain;
  EXPECT_TRUE(Has(LineWith(plain, "MODES:"), "MODES:isig icanon echo")) << plain;
  EXPECT_EQ(t.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(t.Format("#{alternate_on}"), "0");
  // The cursor keys send their normal sequences again.
  EXPECT_EQ(t.Format("#{keypad_cursor_flag}#{keypad_flag}"), "00");
  // The shell's lines are drawn in the terminal's own colours.
  const std::string coloured = t.Capture(true);
  EXPECT_TRUE(PlainColours(LineWith(coloured, "EXIT="))) << coloured;
  EXPECT_TRUE(PlainColours(LineWith(coloured, "MODES:"))) << coloured;
}

// No temporary file of an interrupted save is left beside the real ones.
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".tmp") found.push_back(e.path().filename().string());
  }
  return found;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A set the search needs a long time to prove impossible: 14 compulsory
// classes share the same 13 Monday hours, one section in each. Every
// partial choice still leaves each later class a free hour, so nothing is
// cut early.
ClassTable PigeonholeSet() {
  ClassTable table;
  for (int c = 1; c <= 14; ++c) {
    ClassRecord record{"C" + std::to_string(c), "Class " + std::to_string(c), 3, 0, 1, {}};
    for (int h = 0; h < 13; ++h)
      record.Sections.push_back(SectionRecord{"", std::to_string(h + 1), 7.0 + h, 7.50 + h, 0x01});
    table.Classes.push_back(record);
  }
  return table;
}

void WriteSlot(const fs::path& dir, const std::string& description, const ClassTable& table) {
  const Result<> written = WriteSlotFile(SlotPath(dir, 1), description, table);
  ASSERT_TRUE(written) << written.Reason();
}

bool TmuxMissing() { return std::system("tmux -V >/dev/null 2>&1") != 0; }

TEST(TerminalStress, ShrinkingBelow80x25AndBackOnAScreen) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t(RunAndReport(), dir.Path());
  ToMainMenu(t);

  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return NoticeFor(s, "70 x 20"); })) << t.Capture();
  t.Resize(80, 24);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return NoticeFor(s, "80 x 24"); })) << t.Capture();

  // Down to a single cell, then larger than needed: the screen sits at the
  // top left.
  t.Resize(1, 1);
  t.Resize(200, 60);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) {
    return Has(s, "Courses in memory: 0") && !Has(Flat(s), kNotice);
  })) << t.Capture();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) {
    return Has(s, "Courses in memory: 0") && !Has(Flat(s), kNotice);
  })) << t.Capture();
  // The menu still answers its keys after the redraw.
  t.Type("4");
  ASSERT_TRUE(t.WaitFor("PRESS A KEY TO CONTINUE")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("[0]. Exit program.")) << t.Capture();
  t.Type("0");
  ExpectRestored(t, 0);
}

// While the search runs the screen shrinks and grows back, then the
// program is told to end: it stops the search at once.
class SearchUnderStress : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(SearchUnderStress, ResizeThenEndDuringTheSearch) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteSlot(dir.Path(), "Pigeonhole", PigeonholeSet());
  const auto slotBefore = FileBytes(SlotPath(dir.Path(), 1));
  TmuxSession t(RunAndReport(), dir.Path());
  ToMainMenu(t);
  RestoreSlot(t, 1);
  ASSERT_TRUE(t.WaitFor("Courses in memory: 14")) << t.Capture();

  t.Type("*");
  ASSERT_TRUE(t.WaitFor("[1]. Show all possible compatible schedules.")) << t.Capture();
  t.Type("1");
  ASSERT_TRUE(t.WaitFor(kDotRow)) << t.Capture();

  t.Resize(60, 20);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return NoticeFor(s, "60 x 20"); })) << t.Capture();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return Has(s, kDotRow) && !Has(Flat(s), kNotice); }))
      << t.Capture();

  const auto [sig, code] = GetParam();
  if (std::string(sig) == "TERM-TERM")
    SignalTwice(t, "TERM");
  else
    Signal(t, sig);
  ExpectRestored(t, code);
  EXPECT_EQ(FileBytes(SlotPath(dir.Path(), 1)), slotBefore);
  EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, SearchUnderStress,
                         ::testing::Values(std::pair{"TERM", 143}, std::pair{"HUP", 129}, std::pair{"TERM-TERM", 143}),
                         [](const auto& param) {
                           std::string name = param.param.first;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

bool ProcessGone(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string state;
  if (stat && std::getline(stat, state)) return state.find(") Z") != std::string::npos;
  return true;
}

// The terminal itself goes away (its window is closed) in the middle of the
// search: the program ends instead of computing on for nobody.
TEST(TerminalStress, ClosingTheTerminalDuringTheSearchEndsTheProgram) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteSlot(dir.Path(), "Pigeonhole", PigeonholeSet());
  const auto slotBefore = FileBytes(SlotPath(dir.Path(), 1));
  TmuxSession t("exec " + TmuxSession::Quote(CLASSPLAN_BINARY), dir.Path());
  ToMainMenu(t);
  RestoreSlot(t, 1);
  t.Type("*");
  ASSERT_TRUE(t.WaitFor("[1]. Show all possible compatible schedules.")) << t.Capture();
  t.Type("1");
  ASSERT_TRUE(t.WaitFor(kDotRow)) << t.Capture();
  const std::string pid = t.PanePid();
  ASSERT_FALSE(pid.empty());
  t.KillWindow();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ProcessGone(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(ProcessGone(pid));
  EXPECT_EQ(FileBytes(SlotPath(dir.Path(), 1)), slotBefore);
  EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
}

// Halfway through typing a slot's new description (yellow on blue, cursor
// shown), the user presses Ctrl-C or the process is told to end: the slot
// keeps its old contents.
class InterruptedForm : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(InterruptedForm, LeavesTheSlotAsItWas) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  ClassTable one;
  one.Classes.push_back(ClassRecord{"CS101", "Intro", 3, 0, 1, {SectionRecord{"", "1", 8.0, 8.50, 0x15}}});
  WriteSlot(dir.Path(), "Old set", one);
  const auto slotBefore = FileBytes(SlotPath(dir.Path(), 1));
  TmuxSession t(RunAndReport(), dir.Path());
  ToMainMenu(t);

  t.Type("5");
  ASSERT_TRUE(t.WaitFor("[2]. Save current schedule.")) << t.Capture();
  t.Type("2");
  ASSERT_TRUE(t.WaitFor("you want to SAVE to:")) << t.Capture();
  t.Type("1");
  t.SendKeys("Enter");
  ASSERT_TRUE(t.WaitFor("(Y/N)?")) << t.Capture();
  t.Type("Y");
  ASSERT_TRUE(t.WaitFor("Enter a description:")) << t.Capture();
  t.Type(" half typed");
  ASSERT_TRUE(t.WaitFor("half typed")) << t.Capture();

  // Shrunk and grown back, the form is redrawn with its cursor where it was.
  const std::string cursor = t.Format("#{cursor_flag} #{cursor_x},#{cursor_y}");
  EXPECT_EQ(cursor.substr(0, 2), "1 ");
  t.Resize(50, 10);
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return NoticeFor(s, "50 x 10"); })) << t.Capture();
  EXPECT_EQ(t.Format("#{cursor_flag}"), "0");
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&](const std::string& s) {
    return Has(s, "Enter a description:") && Has(s, "half typed") &&
           t.Format("#{cursor_flag} #{cursor_x},#{cursor_y}") == cursor;
  })) << t.Capture()
      << t.Format("#{cursor_flag} #{cursor_x},#{cursor_y}") << " instead of " << cursor;

  const auto [how, code] = GetParam();
  if (std::string(how) == "C-c")
    t.SendKeys(how);
  else
    Signal(t, how);
  ExpectRestored(t, code);
  EXPECT_EQ(FileBytes(SlotPath(dir.Path(), 1)), slotBefore);
  EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedForm,
                         ::testing::Values(std::pair{"C-c", 130}, std::pair{"TERM", 143}, std::pair{"HUP", 129}),
                         [](const auto& param) {
                           return std::string(param.param.first) == "C-c" ? std::string("CtrlC")
                                                                          : std::string(param.param.first);
                         });

// SIGTERM right on the heels of the save's Y: SCHED.PRF holds either the
// old bytes or the whole new image, never a part of it.
TEST(TerminalStress, TerminationDuringAPreferencesSave) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  ClassTable one;
  one.Classes.push_back(ClassRecord{"CS101", "Intro", 3, 0, 1, {SectionRecord{"", "1", 8.0, 8.50, 0x15}}});
  WriteSlot(dir.Path(), "One class", one);
  // A damaged file: start-up takes the defaults, so the save writes them.
  const std::vector<std::uint8_t> old(50, 0x81);
  {
    std::ofstream out(dir.Path() / "SCHED.PRF", std::ios::binary);
    out.write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  }
  TmuxSession t(RunAndReport(), dir.Path());
  ToMainMenu(t);
  RestoreSlot(t, 1);
  t.Type("*");
  ASSERT_TRUE(t.WaitFor("[3]. Define schedule characteristics.")) << t.Capture();
  t.Type("3");
  ASSERT_TRUE(t.WaitFor("[3]. Save schedule preferences.")) << t.Capture();
  t.Type("3");
  ASSERT_TRUE(t.WaitFor("(Y/N)?")) << t.Capture();
  t.Type("Y");
  Signal(t, "TERM");
  ExpectRestored(t, 143);
  const auto now = FileBytes(dir.Path() / "SCHED.PRF");
  EXPECT_TRUE(now == old || now == EncodePreferences(Preferences{})) << now.size() << " bytes";
  EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
}

}  // namespace
