// The whole road of one request to a file or a printer: the search, the
// destination's dialogue, the browser writing everything, and what lands in
// the file or the print job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "printer/CupsPrinter.h"
#include "screens/output/Browser.h"
#include "shell/ProcessingCenter.h"
#include "support/FakePrinter.h"
#include "support/Files.h"
#include "support/PrivateCupsd.h"
#include "support/Records.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

constexpr OutputMode BothMode = OutputMode::Both;
constexpr Destination PrinterOut = Destination::Printer;
constexpr Destination FileOut = Destination::File;

// Two schedules: MATH 101 in either of its sections, each with HIST 200;
// a range of ten hours gives one row an hour.
struct Request : Session {
  ScheduleList list;
  std::uint64_t count = 0;
  Request() {
    AppendClass(st.Classes,
                Class("MATH 101", {Section(9.00, 9.50, 0x15, "01", "A17"), Section(13.00, 14.15, 0x0A, "02", "B20")},
                      {.Name = "Calculus I", .Credits = 4}));
    AppendClass(st.Classes,
                Class("HIST 200", {Section(10.00, 11.15, 0x04, "1", "C3")}, {.Name = "World History", .Credits = 3}));
    st.Display.GraphStart = 8.00;
    st.Display.GraphEnd = 18.00;
  }
  void Show(Destination output) { ShowAllSchedules(con, st, list, BothMode, output, count); }
};

// What a text editor shows of the file: heading, list, heading again and
// grid, for each schedule, in UTF-8 with "\n" line ends.
const std::string Expected =
    "SCHEDULE # 1 OF  2 :\n"
    "    MATH 101    Calculus I\n"
    "             01       A17  MWF  09:00 AM - 09:50 AM\n"
    "    HIST 200    World History\n"
    "              1        C3    W  10:00 AM - 11:15 AM\n"
    "\n"
    "Total credits: 7\n"
    "\n"
    "SCHEDULE # 1 OF  2 :\n"
    "        ┌─────────┬─────────┬─────────┬─────────┬─────────┐\n"
    "  TIME  │  MONDAY │ TUESDAY │WEDNESDAY│ THURSDAY│  FRIDAY │\n"
    "┌───────┼─────────┼─────────┼─────────┼─────────┼─────────┤\n"
    "│  8 AM │         │         │         │         │         │\n"
    "│  9 AM │MATH 101 │         │MATH 101 │         │MATH 101 │\n"
    "│ 10 AM │         │         │HIST 200 │         │         │\n"
    "│ 11 AM │         │         │HIST 200 │         │         │\n"
    "│ 12 PM │         │         │         │         │         │\n"
    "│  1 PM │         │         │         │         │         │\n"
    "│  2 PM │         │         │         │         │         │\n"
    "│  3 PM │         │         │         │         │         │\n"
    "│  4 PM │         │         │         │         │         │\n"
    "│  5 PM │         │         │         │         │         │\n"
    "│  6 PM │         │         │         │         │         │\n"
    "└───────┴─────────┴─────────┴─────────┴─────────┴─────────┘\n"
    "SCHEDULE # 2 OF  2 :\n"
    "    MATH 101    Calculus I\n"
    "             02       B20 TUTH  01:00 PM - 02:15 PM\n"
    "    HIST 200    World History\n"
    "              1        C3    W  10:00 AM - 11:15 AM\n"
    "\n"
    "Total credits: 7\n"
    "\n"
    "SCHEDULE # 2 OF  2 :\n"
    "        ┌─────────┬─────────┬─────────┬─────────┬─────────┐\n"
    "  TIME  │  MONDAY │ TUESDAY │WEDNESDAY│ THURSDAY│  FRIDAY │\n"
    "┌───────┼─────────┼─────────┼─────────┼─────────┼─────────┤\n"
    "│  8 AM │         │         │         │         │         │\n"
    "│  9 AM │         │         │         │         │         │\n"
    "│ 10 AM │         │         │HIST 200 │         │         │\n"
    "│ 11 AM │         │         │HIST 200 │         │         │\n"
    "│ 12 PM │         │         │         │         │         │\n"
    "│  1 PM │         │MATH 101 │         │MATH 101 │         │\n"
    "│  2 PM │         │MATH 101 │         │MATH 101 │         │\n"
    "│  3 PM │         │         │         │         │         │\n"
    "│  4 PM │         │         │         │         │         │\n"
    "│  5 PM │         │         │         │         │         │\n"
    "│  6 PM │         │         │         │         │         │\n"
    "└───────┴─────────┴─────────┴─────────┴─────────┴─────────┘\n";

TEST(OutputRoad, BothModeToAFileWritesEveryScheduleInUtf8) {
  Request r;
  r.keys.Type("x").Type("\r");  // the key after the count, then the offered name
  r.Show(FileOut);
  EXPECT_EQ(r.count, 2u);
  EXPECT_EQ(ReadAll(r.dir.Path() / "SCHEDULE.TXT"), Expected);
  EXPECT_EQ(r.keys.KeysLeft(), 0u);
  EXPECT_EQ(r.con.TextMode(), VideoMode::Color80x25);
}

TEST(OutputRoad, ExistingFileIsReplacedAfterNoThenYes) {
  Request r;
  std::ofstream(r.dir.Path() / "SCHEDULE.TXT") << "old";
  r.keys.Type("x").Type("\r").Type("n").Type("\r").Type("y");
  r.Show(FileOut);
  EXPECT_EQ(ReadAll(r.dir.Path() / "SCHEDULE.TXT"), Expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(r.dir.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(r.keys.KeysLeft(), 0u);
}

// A file that cannot be written is reported, the old file stays, and the
// user is back at the caller after a key.
TEST(OutputRoad, FailedFileIsReportedAndNothingIsLeft) {
  Request r;
  const fs::path p = r.dir.Path() / "SCHEDULE.TXT";
  std::ofstream(p) << "old";
  fs::permissions(p, fs::perms::owner_read);
  r.keys.Type("x").Type("\r").Type("Y").Type("z");
  r.Show(FileOut);
  EXPECT_NE(r.Text().find("** ERROR ** : SCHEDULE.TXT is read-only and cannot be overwritten."), std::string::npos);
  EXPECT_EQ(ReadAll(p), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(r.dir.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(r.keys.KeysLeft(), 0u);
}

TEST(OutputRoad, PrinterNotReadyCancelledShowsNothing) {
  Request r;
  FakePrinter printer({0x08});
  r.con.SetPrinter(&printer);
  r.keys.Type("x").Type("r").Type("r").Type("C");
  r.Show(PrinterOut);
  EXPECT_EQ(printer.statusCalls, 3);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_EQ(r.Text().find("Printing..."), std::string::npos);
  EXPECT_EQ(r.con.TextMode(), VideoMode::Color80x25);
  EXPECT_EQ(r.list.size(), 2u);  // the request can be repeated
}

TEST(OutputRoad, PrinterGetsTheSameTextAsOneJob) {
  Request r;
  FakePrinter printer;
  std::string screenAtPrint;
  printer.onPrint = [&] { screenAtPrint = r.Row(1) + "|" + r.Row(2); };
  r.con.SetPrinter(&printer);
  r.keys.Type("x");
  r.Show(PrinterOut);
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0], Expected);
  EXPECT_EQ(screenAtPrint, "Printing...|");
}

// The real thing: the default destination of a scheduler of our own, the
// job's content as its device received it.
TEST(OutputRoad, PrintsThroughCups) {
  PrivateCupsd cupsd;
  if (!cupsd.Reason().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cupsd.Reason();
  cupsd.AsClient([&] {
    Request r;
    CupsPrinter printer(PrivateCupsd::Patience);
    r.con.SetPrinter(&printer);
    r.keys.Type("x");
    r.Show(PrinterOut);
    EXPECT_EQ(r.Text().find("ERROR"), std::string::npos);
    EXPECT_EQ(r.keys.KeysLeft(), 0u);
  });
  const auto job = cupsd.WaitForJob();
  ASSERT_TRUE(job) << cupsd.Log();
  EXPECT_EQ(*job, Expected);
}

}  // namespace

namespace {

// Esc typed while a file or a print job is being written stops it: the
// earlier file stays as it was, no temporary file is left, no job is sent,
// and the console says so before the key pause.
TEST(OutputRoad, EscStopsAFileOrAPrintJobAndNothingIsWritten) {
  Request r;
  std::ofstream(r.dir.Path() / "SCHEDULE.TXT") << "old";
  r.keys.Type("x").Type("\r").Type("y").TypeAhead("\x1b").Type("z");
  r.Show(FileOut);
  EXPECT_EQ(ReadAll(r.dir.Path() / "SCHEDULE.TXT"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(r.dir.Path()), fs::directory_iterator()), 1);
  EXPECT_NE(r.Text().find("Writing stopped: the file was not written; an earlier one is as it was."),
            std::string::npos);
  EXPECT_EQ(r.keys.KeysLeft(), 0u);
  EXPECT_EQ(r.con.TextMode(), VideoMode::Color80x25);

  Request p;
  FakePrinter printer({0x08, 0x90});  // not ready once: the retry key is read without a flush
  p.con.SetPrinter(&printer);
  p.keys.Type("x").Type("r").TypeAhead("\x1b").Type("z");
  p.Show(PrinterOut);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_NE(p.Text().find("Printing stopped: nothing was sent to the printer."), std::string::npos);
  EXPECT_EQ(p.keys.KeysLeft(), 0u);
}

}  // namespace
