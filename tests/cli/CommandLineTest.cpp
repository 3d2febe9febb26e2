/*
 * Runs ClassPlan's commands in a temporary directory and compares exit code, standard output,
 * standard error and the files left behind, mostly as exact text. Many tests start from one small
 * CSV imported into slot 1, then run further commands on that slot and read the results back with
 * the program's own readers or with outside ones. Two tests drive the interactive screens over the
 * same slot and require the command line to give the same text. Refusals are expected to return 2,
 * print nothing on standard output and leave the files as they were.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include "base/Version.h"
#include "cli/CommandLine.h"
#include "cli/ScheduleSearch.h"
#include "exchange/ClassCsv.h"
#include "formats/RankingText.h"
#include "screens/preferences/PreferenceFileScreens.h"
#include "search/Enumeration.h"
#include "shell/BestSchedule.h"
#include "shell/ProcessingCenter.h"
#include "storage/PreferencesCodec.h"
#include "storage/SlotFile.h"
#include "support/CalendarReaders.h"
#include "support/CommandLineRun.h"
#include "support/Files.h"
#include "support/MachineZone.h"
#include "support/Records.h"
#include "support/Session.h"

namespace fs = std::filesystem;

namespace {

// Three classes and five sections, whose counts the tests below rely on. CS101 and MA201 are
// required with two sections each, ART1 is optional with one, and no two sections overlap, which
// gives 2 x 2 x 2 = 8 schedules. The rows mix 12-hour and 24-hour times, a quoted comma, empty
// schedule fields and accented letters. The final "e" of the accented word is written \x65 because
// a plain e after \xA9 would be read as one more hex digit.
constexpr const char* kTerm =
    "code,name,credits,must,section,start,end,days,schedule\n"
    "CS101,Intro to Programming,4,Y,01,8:30AM,9:20AM,MWF,LEC A\n"
    "CS101,Intro to Programming,4,Y,02,13:00,13:50,TUTH,\n"
    "MA201,\"Calculus, II\",3,Y,1,9:00AM,10:15AM,TUTH,Room 5\n"
    "MA201,\"Calculus, II\",3,Y,2,10:00AM,10:50AM,MWF,\n"
    "ART1,Dessin \xC3\xA0 main lev\xC3\xA9\x65,2,N,A,2:00PM,4:45PM,TH,Studio\n";

// The classes as a user would start: the CSV file imported into slot 1.
struct Imported {
  // Must stay declared before csv: members are initialized in declaration order, and csv is built
  // from dir.Path().
  TempDir dir;
  fs::path csv = dir.Path() / "term.csv";
  // Uses EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
  // constructor. A failed import is therefore reported, but the test body still runs.
  Imported() {
    WriteFile(csv, kTerm);
    // The description "Fall" comes back in later expectations: the refusal to overwrite the slot,
    // the byte comparison after a round trip and the calendar's name.
    const CliOutcome r = RunCli(dir.Path(), {"import", csv.string(), "--slot", "1", "--description", "Fall"});
    EXPECT_EQ(r.code, 0) << r.err;
  }
};

}  // namespace

// Three imports of the same CSV into one slot: the fixture's succeeds, the second is refused and
// must leave the bytes alone, and the third replaces the slot because of --force.
TEST(CommandLineTool, ImportWritesTheSlotAndRefusesAnExistingOneWithoutForce) {
  Imported t;
  // Slots count from 1 but their files from 0, so slot 1 is SCHED0.DAT, slot 2 is SCHED1.DAT and
  // slot 5 is SCHED4.DAT.
  const fs::path slot = t.dir.Path() / "SCHED0.DAT";
  auto contents = ReadSlotFile(slot);
  ASSERT_TRUE(contents) << contents.Reason();
  EXPECT_EQ(contents->Description, "Fall");
  ASSERT_EQ(contents->Classes.size(), 3u);
  // The slot stores text in code page 437, where 85 is "à" and 82 is "é", one byte each instead of
  // UTF-8's two. The literal is split before the last "e" so that it is not taken as part of the
  // \x82 escape.
  EXPECT_EQ(contents->Classes[2].ClassName,
            "Dessin \x85 main lev\x82"
            "e");
  // The whole file is kept, not just its description, so that any rewrite by the refused import
  // shows up.
  const auto before = ReadBytes(slot);

  // Written as --slot=1 here and as two arguments elsewhere, so both spellings are exercised.
  CliOutcome again = RunCli(t.dir.Path(), {"import", t.csv.string(), "--slot=1"});
  EXPECT_EQ(again.code, 2);
  EXPECT_EQ(again.err, "classplan: import: slot 1 (SCHED0.DAT) already holds \"Fall\"; --force replaces it\n");
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(ReadBytes(slot), before);

  CliOutcome forced = RunCli(t.dir.Path(), {"import", t.csv.string(), "--slot", "1", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(forced.out, "SCHED0.DAT: 3 classes, 5 sections\n");
  // Assigns and tests in one step, so the description checked next comes from the file the forced
  // import wrote. Without --description it is made from the CSV's name and no longer "Fall".
  ASSERT_TRUE((contents = ReadSlotFile(slot)));
  EXPECT_EQ(contents->Description, "Imported from term.csv");
}

// Without --description the slot is described by the file's name: a
// character the character set lacks there is shown as "?", not refused.
TEST(CommandLineTool, AFileNameOutsideTheCharacterSetStillDescribesTheSlot) {
  TempDir dir;
  const fs::path csv = dir.Path() / "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.csv";  // "été €.csv"
  WriteFile(csv, kTerm);
  const CliOutcome r = RunCli(dir.Path(), {"import", csv.string(), "--slot", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Each "é" turns from the two bytes C3 A9 into the single byte 82, and the three bytes of the
  // euro sign become one "?", not three.
  EXPECT_EQ(ReadSlotFile(dir.Path() / "SCHED0.DAT")->Description, "Imported from \x82t\x82 ?.csv");
}

TEST(CommandLineTool, ABadFileOrRequestIsRefusedWithExitCode2AndChangesNothing) {
  Imported t;
  WriteFile(t.dir.Path() / "bad.csv", std::string(kTerm) + "PHYS,Physics,4,Y,1,9:00AM,8:00AM,F,\n");
  const auto bad = (t.dir.Path() / "bad.csv").string();
  const auto slot1 = ReadBytes(t.dir.Path() / "SCHED0.DAT");
  // Each case pairs the arguments with the complete text expected on standard error. Several sit
  // just past a limit: slot 11 of 10, 51 characters of 50, --top 0 where 1 is the least. Others
  // fix which complaint wins: with --rank 99 and a last day of 2026-02-30 the date is reported,
  // and only with a valid term does the rank fail against the 8 timetables. Doubling --slot with
  // the empty slot 2 first reports the doubling, not the empty slot.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"import", bad, "--slot", "2"},
       "classplan: import: " + bad + ", line 7, column end: 08:00 AM is not after the start, 09:00 AM\n"},
      {{"import", bad}, "classplan: import: --slot N (1 to 10) is needed (try --help)\n"},
      {{"import", t.csv.string(), "--slot", "11"}, "classplan: import: --slot takes a number from 1 to 10, not '11'\n"},
      {{"import", t.csv.string(), "--slot", "2", "--description", std::string(51, 'd')},
       "classplan: import: the description is longer than 50 characters\n"},
      {{"import", "--slot", "2"}, "classplan: import: give one CSV file to import (try --help)\n"},
      {{"export", "--slot", "5"}, "classplan: export: slot 5 (SCHED4.DAT) is empty\n"},
      {{"export", "--slot"}, "classplan: export: --slot needs a value (try --help)\n"},
      {{"export", "--slot", "1", "--best"}, "classplan: export: unknown option '--best' (try --help)\n"},
      {{"schedules", "--slot", "1", "--format", "xml"},
       "classplan: schedules: --format is text, csv or json, not 'xml'\n"},
      {{"schedules", "--slot", "1", "--top", "0"},
       "classplan: schedules: --top takes a number from 1 to 1000000000, not '0'\n"},
      {{"calendar", "--slot", "1", "--term", "2026-09-07..2026-12-18"},
       "classplan: calendar: give either --best or --rank K (try --help)\n"},
      {{"calendar", "--slot", "1", "--best"},
       "classplan: calendar: --term FIRST..LAST is needed, for example 2026-09-07..2026-12-18\n"},
      {{"calendar", "--slot", "1", "--best", "--term", "2026-12-18..2026-09-07"},
       "classplan: calendar: --term: the last day, 2026-09-07, is before the first, 2026-12-18\n"},
      {{"calendar", "--slot", "1", "--rank", "99", "--term", "2026-09-07..2026-02-30"},
       "classplan: calendar: --term: \"2026-02-30\" is not a date (write it as YYYY-MM-DD, for example 2026-09-07)\n"},
      {{"calendar", "--slot", "1", "--rank", "99", "--term", "2026-09-07..2026-12-18", "--tz", "America/Chicago"},
       "classplan: calendar: --rank 99: the ranking has only 8 timetables\n"},
      {{"calendar", "--slot", "1", "--best", "--term", "3001-01-05..3001-03-01"},
       "classplan: calendar: --term: 3001-01-05 is after 2999-12-31 (a calendar holds the days from 1970-01-01 to "
       "2999-12-31)\n"},
      {{"calendar", "--slot", "1", "--best", "--term", "1969-09-01..1969-12-19"},
       "classplan: calendar: --term: 1969-09-01 is before 1970-01-01 (a calendar holds the days from 1970-01-01 to "
       "2999-12-31)\n"},
      {{"frobnicate"}, "classplan: unknown argument 'frobnicate' (try --help)\n"},
      // An option given twice would silently take one of its values.
      {{"schedules", "--slot", "2", "--slot", "1"}, "classplan: schedules: --slot given twice\n"},
      {{"import", t.csv.string(), "--slot", "2", "--force", "--force"}, "classplan: import: --force given twice\n"},
      {{"calendar", "--slot", "1", "--best", "--term", "2026-09-07..2026-12-18", "-o", "a.ics", "--output=b.ics"},
       "classplan: calendar: --output given twice\n"},
      {{"export", "--slot", "1", "--slot", "1", "--slot", "1"}, "classplan: export: --slot given 3 times\n"},
      {{"schedules", "--slot", "1", "--best=yes"}, "classplan: schedules: --best takes no value (try --help)\n"},
  };
  // The expected message is streamed as the label, since nothing else would tell which case
  // failed.
  for (const auto& c : cases) {
    const CliOutcome r = RunCli(t.dir.Path(), c.args);
    EXPECT_EQ(r.code, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "") << c.err;
  }
  // Checked once after the loop, which covers all the cases: the refused imports aimed at slot 2
  // created no file there, and slot 1 still has its original bytes.
  EXPECT_FALSE(fs::exists(t.dir.Path() / "SCHED1.DAT"));
  EXPECT_EQ(ReadBytes(t.dir.Path() / "SCHED0.DAT"), slot1);
}

// -h is --help; after a command either gives the usage wherever it stands,
// while the program's own --help and --version stand alone.
TEST(CommandLineTool, HelpAndVersion) {
  // The directory holds no slot, so "schedules --slot 1 --help" can only succeed if help is
  // answered before the slot is looked for. Likewise "calendar --best -h --term x" has no slot and
  // a term that is not a range, yet still prints the usage.
  TempDir dir;
  // The first element spells out its type because the type of the list is deduced from it; the
  // bare braces after it offer nothing to deduce from.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"-h"},
                                               {"import", "-h"},
                                               {"schedules", "--slot", "1", "--help"},
                                               {"calendar", "--best", "-h", "--term", "x"}}) {
    const CliOutcome r = RunCli(dir.Path(), args);
    EXPECT_EQ(r.code, 0) << args.back();
    EXPECT_EQ(r.out, UsageText()) << args.back();
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(RunCli(dir.Path(), {"--version"}).out, std::string(ProgramName) + " " + ProgramVersion + "\n");
  // The second word is the one reported, even when it would be valid elsewhere: "export" is a
  // command and "--slot" an option, but after the program's own --help or --version both are
  // unknown arguments.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help", "x"}, {"-h", "export"}, {"--version", "--slot"}}) {
    const CliOutcome r = RunCli(dir.Path(), args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "classplan: unknown argument '" + args[1] + "' (try --help)\n");
    EXPECT_EQ(r.out, "");
  }
}

// A round trip in both directions: slot to CSV to slot must give the same bytes, and the CSV
// exported from the copy must equal the first CSV.
TEST(CommandLineTool, ExportThenImportGivesTheSameSlotFileByteForByte) {
  Imported t;
  const CliOutcome exported = RunCli(t.dir.Path(), {"export", "--slot", "1"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  WriteFile(t.dir.Path() / "again.csv", exported.out);
  // The description is part of the slot file and is not taken from the CSV, so it has to be given
  // again as "Fall". Left out, it would become "Imported from again.csv" and the two files would
  // differ.
  const CliOutcome imported =
      RunCli(t.dir.Path(), {"import", (t.dir.Path() / "again.csv").string(), "--slot", "2", "--description", "Fall"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(ReadBytes(t.dir.Path() / "SCHED1.DAT"), ReadBytes(t.dir.Path() / "SCHED0.DAT"));
  EXPECT_EQ(RunCli(t.dir.Path(), {"export", "--slot", "2"}).out, exported.out);
}

// Standard output that takes nothing (a full disk, a closed pipe): an error
// with exit code 2, never a success with a cut output.
TEST(CommandLineTool, AnOutputThatCannotBeWrittenIsAnError) {
  // A stream buffer with no space of its own, so the first character written goes to overflow(),
  // whose end-of-file result makes the ostream go bad. The command can notice the failure only by
  // checking the state of the stream.
  struct Full : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
  };
  Imported t;
  // One call for each command that writes its result to standard output; calendar does so here
  // because no -o is given.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "--slot", "1"},
        {"schedules", "--slot", "1", "--best"},
        {"calendar", "--slot", "1", "--best", "--term", "2026-09-07..2026-12-18", "--tz", "America/Chicago"}}) {
    Full full;
    std::ostream out(&full);
    std::ostringstream err;
    // Calls RunCommandLine directly, since the test has to supply its own output stream.
    EXPECT_EQ(RunCommandLine(args, out, err, t.dir.Path()), 2) << args[0];
    EXPECT_EQ(err.str(), "classplan: " + args[0] + ": cannot write to standard output\n");
  }
}

TEST(CommandLineTool, SchedulesAsTextAreTheListOfScheduleTxt) {
  Imported t;
  // The program's own file of every schedule, in list mode.
  Session s;
  s.st.WorkDir = t.dir.Path();
  // The session gets the classes from the slot file that the command reads below, so both sides
  // list the same data in the same order.
  s.st.Classes.Classes = ReadSlotFile(t.dir.Path() / "SCHED0.DAT")->Classes;
  ScheduleList list(s.st.Classes.ClassCount());
  std::uint64_t count = 0;
  s.keys.Type("x\r");
  ShowAllSchedules(s.con, s.st, list, OutputMode::Normal, Destination::File, count);
  const std::string file = ReadAll(t.dir.Path() / "SCHEDULE.TXT");
  // Two sections of CS101 times two of MA201, each with and without ART1, give 8. Checking this
  // first keeps the text comparison below from passing on two equally short lists.
  ASSERT_EQ(count, 8u);

  const CliOutcome all = RunCli(t.dir.Path(), {"schedules", "--slot", "1"});
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, file);
  const CliOutcome top = RunCli(t.dir.Path(), {"schedules", "--slot", "1", "--top", "2"});
  // Everything before the third heading must match the full list byte for byte, so --top 2 may not
  // change the first two headings either, including what follows "OF" in them.
  EXPECT_EQ(top.out, file.substr(0, file.find("SCHEDULE # 3 OF")));
}

TEST(CommandLineTool, TheRankingInCsvAndJsonIsBestFirstWithRatings) {
  Imported t;
  const CliOutcome csv = RunCli(t.dir.Path(), {"schedules", "--slot", "1", "--best", "--format", "csv"});
  ASSERT_EQ(csv.code, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "number,rating,total_credits,code,name,credits,must,section,start,end,days,schedule,also");
  // Higher than any rating expected here, so the first schedule passes the comparison with its
  // predecessor.
  double previous = 1e9;
  int rows = 0, lastNumber = 0;
  // A schedule spans several rows that share its number, so numbers may repeat but not go down,
  // and ratings are compared only where the number changes.
  while (std::getline(lines, line)) {
    ++rows;
    // stoi stops at the first comma, which leaves the number column. The rating is read the same
    // way, from just after that comma up to the next one.
    const int number = std::stoi(line);
    const double rating = std::stod(line.substr(line.find(',') + 1));
    EXPECT_GE(number, lastNumber);
    if (number != lastNumber) {
      // Equal ratings are allowed, and the small tolerance keeps floating-point noise from
      // counting as a wrong order.
      EXPECT_LE(rating, previous + 1e-9) << line;
    }
    previous = rating;
    lastNumber = number;
  }
  // The last number shows that without --top all eight schedules are ranked.
  EXPECT_EQ(lastNumber, 8);
  EXPECT_GE(rows, 16);  // every schedule takes CS101 and MA201

  // --top 3 shortens the list only: the script below expects three schedules while "count" and
  // "timetables" both stay at 8.
  const CliOutcome json = RunCli(t.dir.Path(), {"schedules", "--slot", "1", "--best", "--top", "3", "--format", "json"});
  ASSERT_EQ(json.code, 0) << json.err;
  WriteFile(t.dir.Path() / "out.json", json.out);
  // An independent reader: the JSON parses and holds the three best.
  const std::string check =
      "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
      "assert d['count']==8 and d['timetables']==8 and d['ranked'] and len(d['schedules'])==3; "
      "r=[s['rating'] for s in d['schedules']]; assert r==sorted(r,reverse=True); "
      "assert d['schedules'][0]['sections'][0]['code']=='CS101'\" " +
      (t.dir.Path() / "out.json").string();
  // Python exits with a nonzero status when the JSON does not parse or an assert fails, so zero
  // means that every check held. This needs an interpreter at /usr/bin/python3.
  EXPECT_EQ(std::system(check.c_str()), 0) << json.out;
}

// A rating just below zero is written as the screen writes it: zero, never
// a negative zero (-0.00 in CSV, -0.0000 in JSON).
TEST(CommandLineTool, ARatingThatRoundsToZeroIsWrittenWithoutAMinus) {
  struct Case {
    const char* format;
    double compactWeight;  // the only preference that counts: every rating lies in (weight, 0)
    const char* zero;
  };
  // CSV shows two decimals and JSON four, so each weight is small enough to vanish at its own
  // precision. A rating of -0.0005 would print as -0.00 with two decimals, and one of -0.000005 as
  // -0.0000 with four. CSV also puts a plus sign before the zero.
  for (const Case& c : {Case{"csv", -0.001, ",+0.00,"}, Case{"json", -0.00001, "\"rating\":0.0000,"}}) {
    SCOPED_TRACE(c.format);
    Imported t;
    // All the other weights are set to zero, as any one of them left on could lift the ratings
    // away from zero and the rounding would no longer be tested.
    Preferences p;
    p.EvenSpreadWeight = p.EndAtWeight = p.EndBeforeWeight = p.EndAfterWeight = 0;
    p.ExactCreditsWeight = p.MoreCreditsWeight = 0;
    p.EndAsSoonAsPossible = 0;
    p.MostHoursDays = p.LeastHoursDays = 0;
    p.CompactWeight = c.compactWeight;
    const std::vector<std::uint8_t> bytes = EncodePreferences(p);
    // The command takes its preferences from this file in the working directory. The string is
    // built from a pair of iterators so that zero bytes within the encoding are kept.
    WriteFile(t.dir.Path() / PreferencesFileName, std::string(bytes.begin(), bytes.end()));
    const CliOutcome r = RunCli(t.dir.Path(), {"schedules", "--slot", "1", "--best", "--format", c.format});
    ASSERT_EQ(r.code, 0) << r.err;
    // Both checks are needed: the first shows that a rating did round to zero, the second that
    // none of the others was written with a minus.
    EXPECT_NE(r.out.find(c.zero), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("-0.00"), std::string::npos) << r.out;
  }
}

TEST(CommandLineTool, TheRankingAsTextIsWhatBestWritesToAFile) {
  Imported t;
  Session s;
  s.st.WorkDir = t.dir.Path();
  s.st.Classes.Classes = ReadSlotFile(t.dir.Path() / "SCHED0.DAT")->Classes;
  // Sends what the screen shows to SCHEDULE.TXT, which is read back below for the comparison.
  s.st.Display.Output = Destination::File;
  ScheduleList best(s.st.Classes.ClassCount());
  Ranking ranking;
  // The count line's pause, the reasons' pause, "all", the offered name,
  // the pause after what was written.
  s.keys.Type("x").Type("x").Type("\b\bA\r").Type("\r").Type("x");
  // Takes its answers from the keys queued above, so their order has to follow the prompts one by
  // one. A new or dropped prompt shifts every answer after it.
  BestScheduleOperation(s.con, s.st, best, ranking);
  const std::string file = ReadAll(t.dir.Path() / "SCHEDULE.TXT");
  // An empty file usually means that the keys and the prompts got out of step, so the screen's
  // text is printed to show where.
  ASSERT_FALSE(file.empty()) << s.Text();
  const CliOutcome ranked = RunCli(t.dir.Path(), {"schedules", "--slot", "1", "--best"});
  EXPECT_EQ(ranked.code, 0) << ranked.err;
  EXPECT_EQ(ranked.out, file);
}

namespace {

// A FIFO at path, held open for reading and writing with a few bytes in it:
// a command that wrongly reads it finds them instead of blocking.
struct PlantedFifo {
  int fd = -1;
  // On Linux, opening a FIFO for reading and writing succeeds at once, while opening it for
  // reading or writing alone would wait for, or fail without, the other end. The write fits in the
  // pipe's buffer, so it does not wait either.
  explicit PlantedFifo(const fs::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_EQ(::write(fd, "planted\n", 8), 8);
  }
  // Closes the descriptor only. The FIFO keeps its name in the directory until the test removes
  // it.
  ~PlantedFifo() { ::close(fd); }
};

// Looks at the name itself without following links, so a symbolic link to a FIFO gives false.
bool IsFifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }

}  // namespace

// Every name a command writes (the calendar's -o FILE, the slot file of
// import) follows the screens' rule: what is not an ordinary file is never
// replaced, a link is followed only with --force (and stays a link).
TEST(CommandLineTool, AnOutputNameThatIsNotAnOrdinaryFileIsRefusedAndALinkNeedsForce) {
  Imported t;
  const fs::path ics = t.dir.Path() / "term.ics";
  // One command that writes a file, with the name as its messages show it: calendar repeats the
  // path given to -o, while import shows just the slot's file name.
  struct Output {
    std::string command;
    fs::path path;
    std::string shown;
    std::vector<std::string> args;
    std::function<bool(const fs::path&)> written;  // whether a file holds the command's output
  };
  const Output outputs[] = {
      {"calendar",
       ics,
       ics.string(),
       {"calendar", "--slot", "1", "--best", "--term", "2026-09-07..2026-12-18", "--tz", "America/Chicago", "-o",
        ics.string()},
       [](const fs::path& p) { return ReadAll(p).starts_with("BEGIN:VCALENDAR"); }},
      {"import",
       t.dir.Path() / "SCHED1.DAT",
       "SCHED1.DAT",
       {"import", t.csv.string(), "--slot", "2"},
       [](const fs::path& p) {
         // Three classes are what kTerm holds, so a readable slot with that count is the import's
         // result and not the "old" text planted before.
         const auto slot = ReadSlotFile(p);
         return slot && slot->Classes.size() == 3;
       }},
  };
  const fs::path target = t.dir.Path() / "target";
  const fs::path fifo = t.dir.Path() / "fifo";
  // Stands at the far end of a link later on, whereas the FIFO inside the loop takes the place of
  // the output name itself.
  PlantedFifo planted(fifo);
  // Each pass puts five things at the output name in turn: a FIFO, a link to a file, a link to a
  // FIFO, a directory and an ordinary file. Each is removed before the next, because creating a
  // FIFO, link or directory fails where a name already exists.
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.command);
    auto run = [&](bool force) {
      std::vector<std::string> args = o.args;
      if (force) args.push_back("--force");
      return RunCli(t.dir.Path(), args);
    };
    // The whole message is compared, so the wording has to be the same for both commands apart
    // from the command and the name shown.
    auto refused = [&](bool force, const std::string& why) {
      const CliOutcome r = run(force);
      EXPECT_EQ(r.code, 2);
      EXPECT_EQ(r.err, "classplan: " + o.command + ": " + o.shown + why + "\n");
    };
    {
      PlantedFifo here(o.path);
      // Refused with and without --force: the option allows following a link or replacing a file,
      // not writing to something that is not a file.
      refused(false, " is not an ordinary file");
      refused(true, " is not an ordinary file");
      EXPECT_TRUE(IsFifo(o.path));
      // Nor is a slot read from one.
      if (o.command == "import") {
        // The planted bytes would reach a reader that opened the FIFO, so this exact message shows
        // that the kind of file is checked before its contents.
        EXPECT_EQ(RunCli(t.dir.Path(), {"export", "--slot", "2"}).err,
                  "classplan: export: SCHED1.DAT is not an ordinary file\n");
      }
    }
    // Needed although the FIFO's descriptor is already closed, as its name is still there and the
    // link could not be created.
    fs::remove(o.path);
    // Written anew in each pass, since the pass before left the other command's output in this
    // file.
    WriteFile(target, "old");
    fs::create_symlink(target, o.path);
    refused(false, " is a symbolic link; --force writes to the file it points to");
    EXPECT_EQ(ReadAll(target), "old");
    // With --force the output lands in the target and the name is still a link. Writing a
    // temporary file and renaming it over the link would replace the link and leave "old" in the
    // target.
    EXPECT_EQ(run(true).code, 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(o.path)));
    EXPECT_TRUE(o.written(target));
    fs::remove(o.path);
    // --force follows the link, but what it leads to must still be an ordinary file.
    fs::create_symlink(fifo, o.path);
    refused(true, " is not an ordinary file");
    EXPECT_TRUE(IsFifo(fifo));
    fs::remove(o.path);
    fs::create_directory(o.path);
    refused(true, " is a directory");
    fs::remove(o.path);
    // An ordinary file is replaced under --force whatever it holds; for import, "old" is not even
    // a slot.
    WriteFile(o.path, "old");
    EXPECT_EQ(run(true).code, 0);
    EXPECT_TRUE(o.written(o.path));
    fs::remove(o.path);
  }
}

// Names that cannot be written say why: an empty name, and a legal name of
// 250 characters whose temporary file beside it would be too long.
TEST(CommandLineTool, AnOutputNameThatCannotBeWrittenSaysWhy) {
  Imported t;
  const std::string calendar[] = {"calendar", "--slot",          "1", "--best", "--term", "2026-09-07..2026-12-18",
                                  "--tz",     "America/Chicago", "-o"};
  // The name goes last because the fixed arguments end in "-o" and it becomes that option's value.
  auto run = [&](const std::string& name) {
    std::vector<std::string> args(std::begin(calendar), std::end(calendar));
    args.push_back(name);
    return RunCli(t.dir.Path(), args);
  };
  CliOutcome r = run("");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "classplan: calendar: the file name given to -o is empty\n");
  // A single name may have 255 bytes on the usual Linux file systems, so 250 is legal. A temporary
  // name like .term.ics.0badf00d.tmp adds 14 characters to the name it stands for: two dots, eight
  // digits and ".tmp". 250 + 14 = 264 no longer fits.
  const std::string longName = (t.dir.Path() / std::string(250, 'c')).string();
  r = run(longName);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "classplan: calendar: cannot write " + longName +
                       ": the name is too long for the temporary file written beside it first; a shorter name works\n");
  // Neither attempt left a calendar or a temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.Path()), fs::directory_iterator()), 2);  // the CSV and the slot
}

// A K that no memory holds is refused before the ranking starts, naming how
// many may be asked for; without --top the ranking is cut there and a note
// says so.
TEST(CommandLineTool, ARankingTooLargeForMemoryIsRefusedBeforeItStarts) {
  Imported t;
  ClassTable three;
  three.Classes.resize(3);
  // 64 MiB is 67,108,864 bytes; divided by 228 and rounded down that is 294,337. Twice the memory
  // gives 588,674, and for 2^40 bytes the quotient of over four billion is cut to
  // MaxKeptSchedules.
  EXPECT_EQ(RankableEntries(three, 64u << 20), 294'337u);  // 228 bytes an entry of three classes
  EXPECT_EQ(RankableEntries(three, 128u << 20), 588'674u);
  EXPECT_EQ(RankableEntries(three, std::size_t{1} << 40), MaxKeptSchedules);
  // Without a second argument the function uses its own memory limit, so the expected messages are
  // built from the result instead of a fixed number.
  const std::size_t fit = RankableEntries(three);
  const std::string most = GroupedCount(BigCount(fit));
  // 1000000000 is the largest value --top accepts, so it passes the range check and is turned down
  // by the memory limit alone.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"schedules", "--slot", "1", "--best", "--top", "1000000000"},
       "classplan: schedules: --top 1000000000: a ranking of slot 1 (SCHED0.DAT) takes at most the best " + most +
           " at once (what memory holds)\n"},
      {{"calendar", "--slot", "1", "--rank", "1000000000", "--term", "2026-09-07..2026-12-18", "--tz", "UTC"},
       "classplan: calendar: --rank 1000000000: a ranking of slot 1 (SCHED0.DAT) takes at most the best " +
           GroupedCount(BigCount(fit)) + " at once (what memory holds)\n"},
  };
  for (const auto& c : cases) {
    const CliOutcome r = RunCli(t.dir.Path(), c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // The limit itself is still accepted, although this slot has only 8 schedules to rank.
  const CliOutcome within = RunCli(t.dir.Path(), {"schedules", "--slot", "1", "--best", "--top", std::to_string(fit)});
  EXPECT_EQ(within.code, 0) << within.err;
}

// What a file or an argument holds reaches standard error with its control
// characters as "?", so a CSV file cannot drive the user's terminal.
TEST(CommandLineTool, MessagesNeverCarryControlCharacters) {
  Imported t;
  // The escape character is part of the file's real name, so it comes back in every message that
  // mentions the path.
  const fs::path evil = t.dir.Path() / "evil\x1b[2J.csv";
  // The last heading is no column ClassPlan takes, so its text is repeated in the note on ignored
  // columns. It brings an escape and a bell character into that message.
  const std::string header = "code,name,credits,must,section,start,end,days,schedule,\x1b]0;owned\a\n";
  WriteFile(evil, header);
  const CliOutcome noted = RunCli(t.dir.Path(), {"import", evil.string(), "--slot", "2"});
  EXPECT_EQ(noted.code, 0) << noted.err;
  // Each control character becomes one "?" and the printable rest stays, so "[2J" is still there
  // but no longer starts a terminal sequence. A file with a header and no rows imports with exit
  // code 0.
  EXPECT_EQ(noted.err,
            "classplan: import: " + (t.dir.Path() / "evil?[2J.csv").string() + ": ignored columns: ?]0;owned?\n");
  // Now the escape sits in a field that is quoted as a bad time, followed by 100 digits. Slot 3 is
  // used because slot 2 was filled by the import above.
  WriteFile(evil, header + "B1,Beta,3,Y,1,\x1b[2J" + std::string(100, '9') + ",9:50AM,MWF,,\n");
  const CliOutcome refused = RunCli(t.dir.Path(), {"import", evil.string(), "--slot", "3"});
  EXPECT_EQ(refused.code, 2);
  // Only the absence of the escape and the cleaned file name are checked, which leaves the wording
  // and any shortening of the long field open.
  EXPECT_EQ(refused.err.find('\x1b'), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("evil?[2J.csv"), std::string::npos) << refused.err;
}

// The description made from a file's name takes what the slot's character
// set lacks as "?"; only a description given says what is wrong with it.
TEST(CommandLineTool, AFileNameTheSlotCannotHoldStillImports) {
  Imported t;
  const fs::path euro = t.dir.Path() / "fall \u20AC.csv";
  WriteFile(euro, kTerm);
  const CliOutcome r = RunCli(t.dir.Path(), {"import", euro.string(), "--slot", "2"});
  EXPECT_EQ(r.code, 0) << r.err;
  auto contents = ReadSlotFile(t.dir.Path() / "SCHED1.DAT");
  ASSERT_TRUE(contents) << contents.Reason();
  EXPECT_EQ(contents->Description, "Imported from fall ?.csv");
  // The same character is refused when the user typed it as the description, while the name of the
  // file above merely lost it to a "?".
  const CliOutcome given = RunCli(t.dir.Path(), {"import", euro.string(), "--slot", "3", "--description", "\u20AC"});
  EXPECT_EQ(given.code, 2);
  // rfind with position 0 tests whether the message starts with this text; what follows it is left
  // open.
  EXPECT_EQ(given.err.rfind("classplan: import: the description holds the character \"\u20AC\"", 0), 0u) << given.err;
}

// A read that fails is a refusal with its reason, never an abort.
TEST(CommandLineTool, AFileThatCannotBeReadIsRefusedWithItsReason) {
  Imported t;
  const fs::path csv = t.dir.Path() / "failing.csv";
  // Linux lets a process open /proc/self/mem, but reading it from the start fails with EIO because
  // nothing is mapped at address 0. That gives a file that opens and then cannot be read, without
  // special hardware or rights.
  fs::create_symlink("/proc/self/mem", csv);
  // Slot 3 is SCHED2.DAT, so the same failure is met once while reading a CSV and once while
  // reading a slot.
  fs::create_symlink("/proc/self/mem", t.dir.Path() / "SCHED2.DAT");
  const CliOutcome import = RunCli(t.dir.Path(), {"import", csv.string(), "--slot", "2"});
  EXPECT_EQ(import.code, 2);
  EXPECT_EQ(import.err, "classplan: import: cannot read " + csv.string() + ": Input/output error\n");
  const CliOutcome schedules = RunCli(t.dir.Path(), {"schedules", "--slot", "3"});
  EXPECT_EQ(schedules.code, 2);
  EXPECT_EQ(schedules.err, "classplan: schedules: slot 3 (SCHED2.DAT): cannot read SCHED2.DAT: Input/output error\n");
}

// Like the screens' start, a command removes the temporary files a killed
// run left, of the command line's own lower-case names too.
TEST(CommandLineTool, StaleTemporaryFilesOfAKilledRunAreRemoved) {
  Imported t;
  // The two stale names have the full shape: a dot, the name of the output, eight hex digits and
  // ".tmp". notes.tmp has only the ending and must survive as the user's own file.
  WriteFile(t.dir.Path() / ".term.ics.0badf00d.tmp", "half a calendar");
  WriteFile(t.dir.Path() / ".SCHED1.DAT.12345678.tmp", "half a slot");
  WriteFile(t.dir.Path() / "notes.tmp", "mine");
  // export writes no file itself, so the removal belongs to running a command and not to saving.
  const CliOutcome r = RunCli(t.dir.Path(), {"export", "--slot", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(t.dir.Path() / ".term.ics.0badf00d.tmp"));
  EXPECT_FALSE(fs::exists(t.dir.Path() / ".SCHED1.DAT.12345678.tmp"));
  EXPECT_TRUE(fs::exists(t.dir.Path() / "notes.tmp"));
}

// A registrar's export, as a spreadsheet saves it in three forms, gives the
// same slot; what the file held that ClassPlan does not take is said once.
TEST(CommandLineTool, ImportTakesARegistrarsFileInEachOfItsForms) {
  TempDir dir;
  // Columns in another order, two that ClassPlan does not take and none for "must". The days and
  // times are written in several ways, and the two classes' rows are mixed, so sections have to be
  // gathered by class code.
  const std::string comma =
      "CRN,Code,Name,Credits,Section,Days,Start,End,Schedule,Instructor\n"
      "20417,MATH 221,Calculus I,4,002,MWF,10:00 AM,10:50 AM,VAN 1120,Li\n"
      "20311,CS 101,Intro to Programming,3,01,TR,8am,9:15am,ENG 210,Kim\n"
      "20419,MATH 221,Calculus I,4,001,M W F,08:00:00,08:50:00,VAN 1100,Li\n"
      "20313,CS 101,Intro to Programming,3,90,TBA,TBA,TBA,ONLINE,Kim\n";
  std::string semicolon = comma;
  // A plain replacement is enough because no field of this text contains a comma or needs quotes.
  std::replace(semicolon.begin(), semicolon.end(), ',', ';');
  // FF FE is the byte order mark of little-endian UTF-16. Each character is then followed by a
  // zero byte, which is correct only because the text is pure ASCII.
  std::string utf16 = "\xFF\xFE";
  for (char c : comma) utf16 += std::string{c, '\0'};
  std::vector<std::vector<std::uint8_t>> slots;
  int n = 1;
  for (const std::string& form : {comma, semicolon, utf16}) {
    const fs::path csv = dir.Path() / ("form" + std::to_string(n) + ".csv");
    WriteFile(csv, form);
    // Each form goes to its own slot but with the same description, as the slot files are compared
    // byte for byte afterwards.
    const CliOutcome r = RunCli(dir.Path(), {"import", csv.string(), "--slot", std::to_string(n), "--description", "Fall"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "SCHED" + std::to_string(n - 1) + ".DAT: 2 classes, 4 sections\n");
    EXPECT_EQ(r.err, "classplan: import: " + csv.string() + ": ignored columns: CRN, Instructor\n");
    slots.push_back(ReadBytes(dir.Path() / ("SCHED" + std::to_string(n - 1) + ".DAT")));
    ++n;
  }
  EXPECT_EQ(slots[1], slots[0]);
  EXPECT_EQ(slots[2], slots[0]);
  const auto contents = ReadSlotFile(dir.Path() / "SCHED0.DAT");
  ASSERT_TRUE(contents) << contents.Reason();
  // Classes keep the order in which the file first names them, so MATH 221 comes before CS 101.
  EXPECT_EQ(contents->Classes[0].CourseCode, "MATH 221");
  EXPECT_EQ(contents->Classes[1].Sections[1].Days, 0);  // the online section meets never

  // Three bad rows are named, each on its line, and nothing is written.
  const fs::path bad = dir.Path() / "bad.csv";
  WriteFile(bad, comma +
                     "20500,PHYS 1,Physics,4,A,MX,9am,10am,,Roe\n"
                     "20501,PHYS 1,Physics,four,B,M,9am,10am,,Roe\n"
                     "20502,PHYS 1,Physics,4,C,M,10am,9am,,Roe\n");
  const CliOutcome r = RunCli(dir.Path(), {"import", bad.string(), "--slot", "5"});
  EXPECT_EQ(r.code, 2);
  const std::string at = "classplan: import: " + bad.string() + ": line ";
  // The order is fixed as well: the note on ignored columns, one line for each bad row as in the
  // file, then the total. Reading goes on after the first bad row, so the user sees all three at
  // once.
  EXPECT_EQ(r.err, "classplan: import: " + bad.string() + ": ignored columns: CRN, Instructor\n" + at +
                       "6, column days: \"MX\" is not a set of days (write them as M TU W TH F SA SU, M T W R F S U "
                       "or Mo Tu We Th Fr Sa Su, for example MWF, TR or TuTh)\n" +
                       at + "7, column credits: \"four\" is not a number of credits from 0 to 99\n" + at +
                       "8, column end: 09:00 AM is not after the start, 10:00 AM\n"
                       "classplan: import: " +
                       bad.string() + " has 3 bad rows; nothing is imported\n");
  EXPECT_FALSE(fs::exists(dir.Path() / "SCHED4.DAT"));
}

// On a machine whose zone is UTC the calendar needs --tz; a Chicago calendar
// then keeps its local times across the change of clock, leaves out the
// days skipped, shows the rooms as locations and keeps its UIDs when only
// the term's last day changes.
TEST(CommandLineTool, ACalendarInANamedZoneWithDaysSkipped) {
  Imported t;
  // With the machine on UTC, a run without --tz has no local zone to take, which the first refusal
  // below depends on.
  ZoneOfTheMachine utc("UTC");
  const fs::path ics = t.dir.Path() / "fall.ics";
  const std::vector<std::string> base = {"calendar", "--slot", "1", "--best", "--term", "2026-09-08..2026-12-18"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The third case has one good --skip and one a year too early, so every range given is checked
  // against the term, not just the first.
  const struct {
    std::vector<std::string> more;
    std::string err;
  } refused[] = {
      {{"-o", ics.string()}, "classplan: calendar: no time zone: give --tz Area/City\n"},
      {{"--tz", "Chicago", "-o", ics.string()},
       "classplan: calendar: --tz: \"Chicago\" is not a time zone ClassPlan knows (name it as Area/City, for example "
       "America/Chicago)\n"},
      {{"--tz", "America/Chicago", "--skip", "2026-10-12..2026-10-16", "--skip", "2025-11-26", "-o", ics.string()},
       "classplan: calendar: --skip: 2025-11-26 is not a day of the term 2026-09-08..2026-12-18\n"},
      {{"--tz", "America/Chicago", "--skip", "11/26", "-o", ics.string()},
       "classplan: calendar: --skip: \"11/26\" is not a date (write it as YYYY-MM-DD, for example 2026-09-07)\n"},
  };
  for (const auto& r : refused) {
    const CliOutcome o = RunCli(t.dir.Path(), with(r.more));
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, r.err);
    // -o names the file in each case, so its absence shows that the options are checked before
    // anything is written.
    EXPECT_FALSE(fs::exists(ics));
  }
  {
    // A zone that the machine reports but ClassPlan does not know gets its own message naming it,
    // instead of the plain request for --tz.
    ZoneOfTheMachine odd("Mars/Olympus_Mons");
    const CliOutcome o = RunCli(t.dir.Path(), with({"-o", ics.string()}));
    EXPECT_EQ(o.err,
              "classplan: calendar: the machine's time zone \"Mars/Olympus_Mons\" is not one ClassPlan knows: give "
              "--tz Area/City\n");
    EXPECT_FALSE(fs::exists(ics));
  }

  const std::vector<std::string> chicago = {"--tz",   "America/Chicago",        "--skip", "2026-10-12..2026-10-16",
                                            "--skip", "2026-11-26..2026-11-27", "-o",     ics.string()};
  const CliOutcome o = RunCli(t.dir.Path(), with(chicago));
  ASSERT_EQ(o.code, 0) << o.err;
  const auto slot = ReadSlotFile(t.dir.Path() / "SCHED0.DAT");
  ASSERT_TRUE(slot);
  ClassTable classes;
  classes.Classes = slot->Classes;
  const auto text = ReadAll(ics);
  // The calendar is named after the slot's description, "Fall" from the fixture.
  EXPECT_NE(text.find("X-WR-CALNAME:Fall\r\n"), std::string::npos);
  // Which sections the best timetable holds, by the events' summaries and
  // descriptions; then every occurrence against them, day by day, at its
  // Chicago time (the rooms as locations), none on the days skipped.
  std::vector<std::uint16_t> chosen(classes.Classes.size(), NoSection);
  // Kept to the end of the test, where its UIDs are compared with those of the second calendar.
  const ReadCalendar first = ReadWith(CalendarReader::IcalJs, ics);
  // An event belongs to a section when its summary is the class's code and name and its
  // description is "Section" with the number. The slot's text is converted to UTF-8 first, or the
  // accented name of ART1 would not match.
  for (std::size_t k = 0; k < classes.Classes.size(); ++k)
    for (std::size_t s = 0; s < classes.Classes[k].Sections.size(); ++s)
      for (const auto& [uid, ev] : first.Events)
        if (ev.Summary == Cp437ToUtf8(classes.Classes[k].CourseCode + " " + classes.Classes[k].ClassName) &&
            ev.Description == "Section " + classes.Classes[k].Sections[s].SectionNumber)
          chosen[k] = static_cast<std::uint16_t>(s);
  // The expected meetings are worked out from the slot, the term and the days off, not from the
  // calendar, so a wrong date or hour in the file shows as a difference.
  const auto expected = ExpectedMeetings(
      classes, chosen, *ParseTerm("2026-09-08..2026-12-18"),
      {*ParseDaysOff("2026-10-12..2026-10-16"), *ParseDaysOff("2026-11-26..2026-11-27")}, UsFall2026(5));
  // Guards the comparison below, which two nearly empty lists would also pass.
  ASSERT_GT(expected.size(), 50u);
  // Two separate readers must agree, so a calendar that only one of them understands is not
  // accepted.
  for (CalendarReader reader : {CalendarReader::Python, CalendarReader::IcalJs}) {
    SCOPED_TRACE(ReaderName(reader));
    const ReadCalendar read = ReadWith(reader, ics);
    EXPECT_EQ(FoundMeetings(read), expected) << read.Output;
    for (const std::string& occ : read.Occurrences) EXPECT_EQ(occ.find("|2026-11-26 "), std::string::npos) << occ;
  }

  // The last day moved: the same UIDs, so a calendar program updates them.
  std::vector<std::string> args = {"calendar", "--slot", "1", "--best", "--term", "2026-09-08..2026-12-11"};
  // The same zone, skipped days and output file as before; only the term's end differs. The
  // calendar from the first run is replaced without --force, which import would ask for.
  args.insert(args.end(), chicago.begin(), chicago.end());
  ASSERT_EQ(RunCli(t.dir.Path(), args).code, 0);
  const auto again = ReadWith(CalendarReader::IcalJs, ics).Events;
  // An equal count together with each old UID found again means that the two sets are the same,
  // with none added or lost.
  ASSERT_EQ(again.size(), first.Events.size());
  for (const auto& [uid, ev] : first.Events) EXPECT_EQ(again.count(uid), 1u) << uid;
}
