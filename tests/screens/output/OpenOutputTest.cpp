/*
 * Checks how an output destination is chosen and opened, by scripting the user's answers and then
 * looking at the screen, a fake printer or the files in the session's directory. OpenOutput gives
 * nullptr when the user cancels the printer question; a file that cannot be written still gives an
 * object, whose State holds the reason. Text is written in CP437 and reaches printer and file as
 * UTF-8, but the printer gets its job and the file its name only at Finish. Several tests compare
 * the whole directory, so a leftover temporary file fails them.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "console/LineEditor.h"
#include "screens/output/OpenOutput.h"
#include "support/FakePrinter.h"
#include "support/Files.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

constexpr Destination Screen = Destination::Screen;
constexpr Destination PrinterOut = Destination::Printer;
constexpr Destination FileOut = Destination::File;

// A corner, a line and a corner in CP437, and what a text editor must see.
const std::string BoxCp437 = "\xDA\xC4\xBF x\n\xC0\xC4\xD9\n";
const std::string BoxUtf8 = "\u250C\u2500\u2510 x\n\u2514\u2500\u2518\n";

// The iterator leaves out only . and .., so hidden and temporary files are in the set too, and
// comparing it whole shows that nothing else was left behind.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

const std::string Prompt = "Enter filename: ";
const std::string NotReady = "** ERROR ** : Printer not ready. [R]etry or [C]ancel? ";

TEST(OpenOutput, ScreenAsksNothing) {
  Session s;
  auto out = OpenOutput(s.con, s.st, Screen);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->IsScreen());
  out->Write("ab\ncd");
  EXPECT_TRUE(out->Finish());
  EXPECT_EQ(s.Row(1), "ab");
  EXPECT_EQ(s.Row(2), "cd");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(OpenOutput, ReadyPrinterGetsOneUtf8JobOnFinish) {
  Session s;
  FakePrinter printer({0x90});
  s.con.SetPrinter(&printer);
  auto out = OpenOutput(s.con, s.st, PrinterOut);
  ASSERT_TRUE(out);
  EXPECT_FALSE(out->IsScreen());
  EXPECT_EQ(s.Text().find("ERROR"), std::string::npos);
  out->Write(BoxCp437);
  out->WriteLine("end");
  EXPECT_TRUE(printer.jobs.empty());  // nothing goes out before the end
  EXPECT_TRUE(out->Finish());
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0], BoxUtf8 + "end\n");
}

TEST(OpenOutput, NotReadyPrinterRetriesUntilCancel) {
  Session s;
  // Each status call takes the next status. All three count as not ready, so the question comes
  // three times: two retries, then the cancel.
  FakePrinter printer({0x08, 0x18, 0x08});
  s.con.SetPrinter(&printer);
  // The literal is split after \x1b because a C directly behind it would be read as part of the
  // hex number.
  s.keys.Type(
      "xr\rr\x1b"
      "C");  // keys other than R and C are ignored silently
  EXPECT_EQ(OpenOutput(s.con, s.st, PrinterOut), nullptr);
  EXPECT_EQ(printer.statusCalls, 3);
  EXPECT_EQ(s.Row(1), "");
  // An empty row comes before each question, hence rows 2, 4 and 6, and the key is echoed in the
  // case it was typed.
  EXPECT_EQ(s.Row(2), NotReady + "r");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(4), NotReady + "r");
  EXPECT_EQ(s.Row(6), NotReady + "C");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_TRUE(printer.jobs.empty());
}

// A printer that can tell why it is not ready has the reason on the status
// line while the question waits; Esc cancels at once.
TEST(OpenOutput, NotReadyReasonIsOnTheStatusLineAndEscCancels) {
  Session s;
  FakePrinter printer({0x08});
  printer.notReadyReason = "The print server does not answer.";
  std::vector<std::string> statusLines;
  // The reason is gone from the screen once OpenOutput returns, so the hook copies Row(25) at each
  // status call: first before any question, then after r, while the reason still stands.
  printer.onStatus = [&] { statusLines.push_back(s.Row(25)); };
  s.con.SetPrinter(&printer);
  s.keys.Type("r").Press(Key::Esc);
  EXPECT_EQ(OpenOutput(s.con, s.st, PrinterOut), nullptr);
  ASSERT_EQ(statusLines.size(), 2u);
  EXPECT_EQ(statusLines[0], "");
  EXPECT_NE(statusLines[1].find("The print server does not answer."), std::string::npos) << statusLines[1];
  EXPECT_EQ(s.Row(2), NotReady + "r");
  // Esc is echoed as C, the answer it stands for.
  EXPECT_EQ(s.Row(4), NotReady + "C");
  EXPECT_EQ(s.Row(25), "");
  EXPECT_EQ(s.keys.KeysLeft(), 0u);
}

TEST(OpenOutput, PrinterThatBecomesReadyAfterRetry) {
  Session s;
  FakePrinter printer({0x08, 0x30});  // out of paper does not count as not ready
  s.con.SetPrinter(&printer);
  s.keys.Type("R");
  auto out = OpenOutput(s.con, s.st, PrinterOut);
  ASSERT_TRUE(out);
  EXPECT_EQ(s.Row(2), NotReady + "R");
  EXPECT_EQ(printer.statusCalls, 2);
}

TEST(OpenOutput, LowerCaseCancelAndNoConfiguredPrinter) {
  Session s;  // the console's own stand-in printer is never ready
  s.keys.Type("c");
  EXPECT_EQ(OpenOutput(s.con, s.st, PrinterOut), nullptr);
  EXPECT_EQ(s.Row(2), NotReady + "c");
}

TEST(OpenOutput, FailedPrintJobIsReported) {
  Session s;
  FakePrinter printer;
  printer.failWith = "Printing failed: the printer stopped.";
  s.con.SetPrinter(&printer);
  auto out = OpenOutput(s.con, s.st, PrinterOut);
  ASSERT_TRUE(out);
  // The line is accepted without complaint: the job goes out only in Finish, so that is where the
  // printer's failure first appears.
  out->WriteLine("x");
  const Result<> finished = out->Finish();
  EXPECT_FALSE(finished);
  EXPECT_EQ(finished.Reason(), "Printing failed: the printer stopped.");
  EXPECT_TRUE(out->Failed());
  EXPECT_EQ(out->State().Reason(), finished.Reason());
}

TEST(OpenOutput, NewFileTakesTheOfferedNameAndHoldsUtf8) {
  Session s;
  s.keys.Type("\r");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  EXPECT_EQ(s.Row(1), Prompt + "SCHEDULE.TXT");
  EXPECT_EQ(s.Row(2), "");
  out->Write(BoxCp437);
  EXPECT_FALSE(fs::exists(s.dir.Path() / "SCHEDULE.TXT"));  // only complete output takes the name
  const Result<> finished = out->Finish();
  ASSERT_TRUE(finished) << finished.Reason();
  EXPECT_EQ(ReadAll(s.dir.Path() / "SCHEDULE.TXT"), BoxUtf8);
  EXPECT_EQ(Entries(s.dir.Path()), std::set<std::string>{"SCHEDULE.TXT"});
  struct stat sb {};
  ASSERT_EQ(stat((s.dir.Path() / "SCHEDULE.TXT").c_str(), &sb), 0);
  // 0044 holds the read bits of group and others. A temporary file made for its owner alone, mode
  // 0600, would fail here if it kept that mode under the final name.
  EXPECT_NE(sb.st_mode & 0044, 0u) << "an ordinary file the user's other tools can read";
}

TEST(OpenOutput, ExistingFileAnsweredNoAsksAgainFromThatName) {
  Session s;
  WriteFile(s.dir.Path() / "SCHEDULE.DOC", "old");
  // Three \b take TXT off the offered name. After n the prompt starts from SCHEDULE.DOC, so Enter
  // alone repeats that name, and y accepts the overwriting.
  s.keys.Type("\b\b\bDOC\r").Type("n").Type("\r").Type("y");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  EXPECT_EQ(s.Row(1), Prompt + "SCHEDULE.DOC");
  EXPECT_EQ(s.Row(2), "SCHEDULE.DOC already exists. Do you want to overwrite it (Y/N)? N");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(4), Prompt + "SCHEDULE.DOC");
  EXPECT_EQ(s.Row(5), "SCHEDULE.DOC already exists. Do you want to overwrite it (Y/N)? Y");
  EXPECT_EQ(s.Row(6), "");
  EXPECT_EQ(s.con.CursorRow(), 7);
  out->WriteLine("new");
  // Even after Y the old content stays until Finish puts the complete new file in its place.
  EXPECT_EQ(ReadAll(s.dir.Path() / "SCHEDULE.DOC"), "old");
  const Result<> finished = out->Finish();
  ASSERT_TRUE(finished) << finished.Reason();
  EXPECT_EQ(ReadAll(s.dir.Path() / "SCHEDULE.DOC"), "new\n");
  EXPECT_EQ(Entries(s.dir.Path()), std::set<std::string>{"SCHEDULE.DOC"});
}

TEST(OpenOutput, RefusedNameIsAskedAgainWithTheOfferedName) {
  Session s;
  // Twelve \b clear SCHEDULE.TXT, which has 8 + 1 + 3 characters. An incorrect name is not offered
  // again: the prompt returns to SCHEDULE.TXT, and Enter takes it.
  s.keys.Type(std::string(12, '\b') + "MY_LIST.TXT\r").Type("\r");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  EXPECT_EQ(s.Row(1), Prompt + "MY_LIST.TXT");
  EXPECT_EQ(s.Row(2), IncorrectFileName);
  EXPECT_EQ(s.Row(3), Prompt + "SCHEDULE.TXT");
  EXPECT_TRUE(out->Finish());
  EXPECT_EQ(Entries(s.dir.Path()), std::set<std::string>{"SCHEDULE.TXT"});
}

// Entries that a file must never replace are refused before any question;
// the name is then asked for again, starting from the refused one.
TEST(OpenOutput, DirectoriesAndSpecialFilesAreRefused) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    const char* message;
  };
  const Case cases[] = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, " is a directory. Please enter another name."},
      {"link to a directory",
       [](const fs::path& p) {
         fs::create_directory(p.parent_path() / "sub");
         fs::create_directory_symlink("sub", p);
       },
       " is a directory. Please enter another name."},
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       " is not an ordinary file. Please enter another name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    c.make(s.dir.Path() / "OUT");
    // The refused name stays in the prompt here, so typing 2 behind it makes OUT2.
    s.keys.Type(std::string(12, '\b') + "OUT\r").Type("2\r");
    auto out = OpenOutput(s.con, s.st, FileOut);
    ASSERT_TRUE(out);
    EXPECT_EQ(s.Row(2), std::string("OUT") + c.message);
    EXPECT_EQ(s.Row(3), Prompt + "OUT2");
    const Result<> finished = out->Finish();
    ASSERT_TRUE(finished) << finished.Reason();
    EXPECT_TRUE(fs::is_regular_file(s.dir.Path() / "OUT2"));
  }
}

// Hidden files and dangling links are entries of that name as well: the
// question comes before anything is replaced.
// A hidden name cannot be typed at all (no 8.3 name starts with a point), so
// a hidden file is never replaced; a link to nothing counts as existing.
TEST(OpenOutput, HiddenNameIsRefusedAndDanglingLinkCountsAsExisting) {
  Session s;
  WriteFile(s.dir.Path() / ".HIDDEN", "secret");
  // The target does not exist, so a check that follows links, as fs::exists does, would call this
  // name free.
  fs::create_symlink("nowhere", s.dir.Path() / "LINK.TXT");
  // After the refused .HIDDEN the prompt offers SCHEDULE.TXT again, 12 characters to clear; after
  // N it keeps LINK.TXT, which has only 8.
  s.keys.Type(std::string(12, '\b') + ".HIDDEN\r")
      .Type(std::string(12, '\b') + "LINK.TXT\r")
      .Type("N")
      .Type(std::string(8, '\b') + "SHOWN\r");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  EXPECT_EQ(s.Row(1), Prompt + ".HIDDEN");
  EXPECT_EQ(s.Row(2), IncorrectFileName);
  EXPECT_EQ(s.Row(4), "LINK.TXT already exists. Do you want to overwrite it (Y/N)? N");
  EXPECT_EQ(s.Row(6), Prompt + "SHOWN");
  const Result<> finished = out->Finish();
  ASSERT_TRUE(finished) << finished.Reason();
  EXPECT_EQ(ReadAll(s.dir.Path() / ".HIDDEN"), "secret");
  EXPECT_TRUE(fs::is_symlink(s.dir.Path() / "LINK.TXT"));
  EXPECT_TRUE(fs::exists(s.dir.Path() / "SHOWN"));
}

TEST(OpenOutput, FileThatCannotBeCreatedFailsAtOnce) {
  Session s;
  // The missing directory makes creation fail, yet the result is not nullptr, which stands for a
  // cancel; the reason is carried by State instead.
  s.st.WorkDir = s.dir.Path() / "gone";
  s.keys.Type("\r");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->Failed());
  EXPECT_EQ(out->State().Reason(), "Cannot create SCHEDULE.TXT: No such file or directory.");
  out->WriteLine("ignored");
  const Result<> finished = out->Finish();
  EXPECT_FALSE(finished);
  EXPECT_EQ(finished.Reason(), out->State().Reason());
  EXPECT_TRUE(Entries(s.dir.Path()).empty());
}

TEST(OpenOutput, ReadOnlyFileIsNotReplacedAfterYes) {
  Session s;
  const fs::path p = s.dir.Path() / "SCHEDULE.TXT";
  WriteFile(p, "keep");
  // Replacing a file by renaming needs write permission for the directory only, so the file's own
  // missing write bits have to be looked at on purpose.
  fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  s.keys.Type("\r").Type("Y");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->State().Reason(), "SCHEDULE.TXT is read-only and cannot be overwritten.");
  out->WriteLine("new");
  const Result<> finished = out->Finish();
  EXPECT_FALSE(finished);
  EXPECT_EQ(ReadAll(p), "keep");
  EXPECT_EQ(Entries(s.dir.Path()), std::set<std::string>{"SCHEDULE.TXT"});
}

TEST(OpenOutput, ReadOnlyDirectoryIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  Session s;
  fs::permissions(s.dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  s.keys.Type("\r");
  auto out = OpenOutput(s.con, s.st, FileOut);
  // Restored before the first ASSERT, which could otherwise leave the test with the directory
  // still read-only.
  fs::permissions(s.dir.Path(), fs::perms::owner_all);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->State().Reason(), "cannot save SCHEDULE.TXT: the directory " +
                                       fs::absolute(s.dir.Path()).lexically_normal().string() + " is read-only.");
  EXPECT_TRUE(Entries(s.dir.Path()).empty());
}

// A full disk, simulated with the file-size limit: writing fails half way,
// the temporary file goes and the old file stays as it was.
TEST(OpenOutput, WriteFailureLeavesNoPartAndKeepsTheOldFile) {
  Session s;
  const fs::path p = s.dir.Path() / "SCHEDULE.TXT";
  WriteFile(p, "old");
  s.keys.Type("\r").Type("y");
  auto out = OpenOutput(s.con, s.st, FileOut);
  ASSERT_TRUE(out);
  ASSERT_FALSE(out->Failed());

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;
  // Going past the limit raises SIGXFSZ, which ends the process by default. When it is ignored the
  // write fails with EFBIG instead, the "File too large" expected below.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string line(79, '\xC4');
  // Each 0xC4 becomes three bytes in UTF-8, so a line takes 79 * 3 + 1 = 238 bytes and the 18th
  // passes 4096. Buffering can delay the failure, so the loop allows far more lines and stops once
  // it shows.
  for (int i = 0; i < 2000 && !out->Failed(); ++i) out->WriteLine(line);
  const Result<> finished = out->Finish();
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // might go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(finished);
  EXPECT_EQ(finished.Reason(), "Cannot write SCHEDULE.TXT: File too large.");
  EXPECT_TRUE(out->Failed());
  EXPECT_EQ(ReadAll(p), "old");
  EXPECT_EQ(Entries(s.dir.Path()), std::set<std::string>{"SCHEDULE.TXT"});
}

TEST(OpenOutput, UnfinishedFileLeavesNothingBehind) {
  Session s;
  s.keys.Type("\r");
  {
    // The block ends the life of out without a Finish, and its destruction must remove whatever
    // was created.
    auto out = OpenOutput(s.con, s.st, FileOut);
    ASSERT_TRUE(out);
    out->WriteLine("abandoned");
  }
  EXPECT_TRUE(Entries(s.dir.Path()).empty());
}

}  // namespace
