/*
 * Tests the CSV reader and writer for class tables by feeding them whole files as strings and
 * comparing the resulting records, exported text, slot bytes or complete messages. Good files go
 * through the Decode helper, which turns a refusal into a test failure, while refused files call
 * DecodeClassCsv directly with either a single ClassCsvError or a ClassCsvReport that gathers
 * faults, cuts and ignored columns. Exports are read back and written again to show that nothing
 * is lost and that the text settles. The helpers here build the expected records and re-encode one
 * text as UTF-16, with other separators or with other line ends.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "exchange/ClassCsv.h"
#include "model/ClockTime.h"
#include "storage/SlotFile.h"
#include "support/Records.h"

// Sanitizers reserve far more address space than any limit a test can set.
#if defined(__SANITIZE_ADDRESS__)
#define CLASSPLAN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// This test is nested in its own #if because a preprocessor without __has_feature could not parse
// the call, even behind a defined() check in the same condition.
#define CLASSPLAN_SANITIZED 1
#endif
#endif

namespace {

constexpr const char* kHeader = "code,name,credits,must,section,start,end,days,schedule\n";

// A time as ParseTime gives it, so that records compare exactly.
ClockTime At(int h, int m) { return TimeAtMinute(h * 60 + m); }

// The name is the same for each table, so two results can differ only through the tables
// themselves.
std::vector<std::uint8_t> SlotBytes(const ClassTable& t) { return EncodeSlotFile("x", t); }

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. A
// refused file therefore gives an empty table and the test goes on, which is why callers assert
// ClassCount before they index a class.
ClassTable Decode(const std::string& text) {
  ClassCsvError error;
  auto t = DecodeClassCsv(text, error);
  EXPECT_TRUE(t.has_value()) << error.Message();
  return t ? *t : ClassTable{};
}

// A class set with every kind of value a file can carry.
ClassTable VariedClasses() {
  ClassTable t;
  // Days are a bit mask with Monday lowest: 0x15 is 1 + 4 + 16, Monday, Wednesday and Friday, and
  // 0x7F is all seven days. The second section fills its number (4 characters) and its schedule
  // text (20) to the lengths at which the reader would start cutting.
  ClassRecord a = Class("CS101",
                        {Section(At(8, 30), At(9, 20), 0x15, "01", "LEC A"),
                         Section(At(0, 1), At(23, 59), 0x7F, "1234", std::string(20, 'S'))},
                        {.Name = "Data, \"Big\" Ideas", .Credits = 4});
  // The name literal is split after \x87 because the "a" that follows is a hex digit and would be
  // read as part of the escape. The double blank and the blank at the end must survive the round
  // trip.
  ClassRecord b = Class("FR\x82", {Section(At(12, 30), At(13, 45), 0x0A, "2", "")},
                        {.Name = "Fran\x87"
                                 "ais  avanc\x82 ",
                         .Credits = 3});
  // Optional set to 1 is what the must column writes as N; left alone, it is written as Y.
  b.Optional = 1;
  // A class without sections, with the longest code and name that are kept whole (10 and 40
  // characters) and the highest credits accepted.
  ClassRecord bare = Class(std::string(10, 'C'), {}, {.Name = std::string(40, 'n'), .Credits = 99});
  // Covers an empty code, zero credits and texts with blanks at their ends. The start is 0:30 and
  // not midnight because a time of 0 stands for no time.
  ClassRecord blanks =
      Class("", {Section(At(0, 30), At(12, 0), 0x60, "9", " x ")}, {.Name = " leading blank", .Credits = 0});
  t.Classes = {a, b, bare, blanks};
  return t;
}

}  // namespace

TEST(ClassCsv, ReadsTheDocumentedFormat) {
  // The two CS101 rows differ in section number, so they make two sections of one class. The rows
  // mix 12-hour and 24-hour times on purpose: 1:00 pm pairs with 13:50, and 0:30 with 12:45 AM.
  const ClassTable t = Decode(std::string(kHeader) +
                              "CS101,Intro to Programming,4,Y,01,8:30AM,9:20AM,MWF,LEC A\n"
                              "CS101,Intro to Programming,4,Y,02,1:00 pm,13:50,TUTH,\n"
                              "ART1,\"Drawing, \"\"Still\"\" Life\",2,n,,,,,\n"
                              "MA\xC3\xA9,An\xC3\xBClysis,3,Y,1,0:30,12:45 AM,su,\n");
  // Fatal on a mismatch, since the lines below read classes 1 to 3; Class() counts from 1.
  ASSERT_EQ(t.ClassCount(), 3);
  EXPECT_EQ(t.Class(1),
            Class("CS101",
                  {Section(At(8, 30), At(9, 20), 0x15, "01", "LEC A"), Section(At(13, 0), At(13, 50), 0x0A, "02", "")},
                  {.Name = "Intro to Programming", .Credits = 4}));
  ClassRecord art = Class("ART1", {}, {.Name = "Drawing, \"Still\" Life", .Credits = 2});
  art.Optional = 1;
  EXPECT_EQ(t.Class(2), art);
  // Letters CP437 has are kept as their CP437 codes.
  EXPECT_EQ(t.Class(3),
            Class("MA\x82", {Section(At(0, 30), At(0, 45), 0x40, "1", "")}, {.Name = "An\x81lysis", .Credits = 3}));
}

TEST(ClassCsv, LineEndsByteOrderMarkBlankLinesAndColumnOrderDoNotMatter) {
  const std::string plain = std::string(kHeader) + "A1,Alpha,3,Y,1,9:00AM,9:50AM,MWF,R1\n\nB2,Beta,2,N,,,,,\n";
  // Differs from the plain file in its byte-order mark, CR LF ends, swapped header columns, letter
  // case and time forms. A row of commas alone counts as blank, and the last row has no line end.
  const std::string windows =
      "\xEF\xBB\xBF"
      "Name , CODE,credits,must,section,start,end,days,schedule\r\n"
      "Alpha,A1,3,y,1,09:00,9:50 am,mwf,R1\r\n\r\n,,,,,,,,\r\nBeta,B2,2,N,,,,,";
  const ClassTable a = Decode(plain), b = Decode(windows);
  // Without this count, two refused files would both come back as empty tables and pass the
  // comparison of bytes.
  EXPECT_EQ(a.ClassCount(), 2);
  EXPECT_EQ(SlotBytes(a), SlotBytes(b));
}

TEST(ClassCsv, TimesInEveryFormTheProgramTakesAndThe24HourClock) {
  // A ClockTime holds the hour before the point and the minutes as hundredths, so 8:05 PM is 20.05
  // and 12:30 AM is 0.30. A result of 0 means "not a time", and midnight gives the same 0. Without
  // AM or PM the minutes need a colon and two digits: "13:3" and "130" give 0, while "8:5PM" and
  // "830AM" are read.
  const struct {
    const char* text;
    ClockTime want;
  } cases[] = {
      {"8:00AM", 8.00}, {"08:30 am", 8.30}, {"12:30 PM", 12.30}, {"12:30 AM", 0.30}, {"8:5PM", 20.05},
      {"8.30AM", 8.30}, {"830AM", 8.30},    {"1030 am", 10.30},  {"445PM", 16.45},   {"13:30", 13.30},
      {"8:05", 8.05},   {"0:01", 0.01},     {"23:59", 23.59},    {"00:00", 0},       {"24:00", 0},
      {"13:60", 0},     {"13:3", 0},        {"130", 0},          {"12:00 AM", 0},    {"13:00 PM", 0},
      {"", 0},          {":30", 0},         {"123:00", 0},
  };
  // Compared within a small tolerance because fractions such as 8.30 have no exact binary form.
  for (const auto& c : cases) EXPECT_NEAR(ParseCsvTime(c.text), c.want, 1e-9) << c.text;
}

TEST(ClassCsv, RefusesBadDataNamingTheLineAndColumn) {
  const std::string ok = "A1,Alpha,3,Y,1,9:00AM,9:50AM,MWF,R1\n";
  std::string fifty_one = kHeader;
  for (int k = 1; k <= 51; ++k) fifty_one += "C" + std::to_string(k) + ",n,1,Y,,,,,\n";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"", "line 1: the header row is missing (code,name,credits,must,section,start,end,days,schedule)"},
      {"code,name,credits,must,section,start,end,schedule\n",
       "line 1: the header has no column \"days\" (the columns are "
       "code,name,credits,must,section,start,end,days,schedule)"},
      {"code,name,credits,must,section,start,end,days,schedule,Days\n",
       "line 1: the header names the column \"days\" twice"},
      {kHeader + ok + "B1,Beta,3,Y,1,25:00,9:50AM,MWF,\n",
       "line 3, column start: \"25:00\" is not a time (write it as 08:30 AM, 8:30PM, 8am or 13:30)"},
      {kHeader + std::string("B1,Beta,3,Y,1,10:00AM,9:50AM,MWF,\n"),
       "line 2, column end: 09:50 AM is not after the start, 10:00 AM"},
      {kHeader + std::string("B1,Beta,3,Y,1,10:00AM,10:00AM,MWF,\n"),
       "line 2, column end: 10:00 AM is not after the start, 10:00 AM"},
      {kHeader + std::string("B1,Beta,3,Y,1,TBA,9:50AM,M,\n"), "line 2, column start: a section needs its start time"},
      {kHeader + std::string("B1,Beta,3,Y,1,9:00AM,9:50AM,TBA,\n"),
       "line 2, column days: a section needs its days (for example MWF or TUTH)"},
      {kHeader + std::string("B1,Beta,3,Y,1,9:00AM,9:50AM,MX,\n"),
       "line 2, column days: \"MX\" is not a set of days (write them as M TU W TH F SA SU, M T W R F S U or Mo Tu We "
       "Th Fr Sa Su, for example MWF, TR or TuTh)"},
      {kHeader + std::string("B1,Beta,3,Y,1,9:00AM,9:50AM,,\n"),
       "line 2, column days: a section needs its days (for example MWF or TUTH)"},
      {kHeader + std::string("B1,Beta,3,Y,1,,9:50AM,M,\n"), "line 2, column start: a section needs its start time"},
      {kHeader + std::string("B1,Beta,3,Y,,9:00AM,9:50AM,M,\n"), "line 2, column section: a section needs a number"},
      {fifty_one, "line 52, column code: a 51st class; ClassPlan holds at most 50"},
      {kHeader + ok + "A1,Alpha,4,Y,2,9:00AM,9:50AM,TU,\n",
       "line 3, column credits: differs from the credits of class \"A1\" on line 2"},
      {kHeader + ok + "A1,Alpha,3,Y,,,,,\n",
       "line 3, column section: a class with more than one row needs a section in every row (see the row of class "
       "\"A1\" on line 2)"},
      {kHeader + std::string("B1,Caf\xE9,3,Y,,,,,\n"),
       "line 2, column name: holds bytes that are not UTF-8 text (save the file as UTF-8)"},
      {kHeader + std::string("B1,Caf\xC3\xA9 \xE2\x82\xAC,3,Y,,,,,\n"),
       "line 2, column name: holds the character \"\xE2\x82\xAC\" (U+20AC), which ClassPlan's character set (code "
       "page 437) does not have"},
      {kHeader + std::string("B1,\"Two\nlines\",3,Y,,,,,\n"),
       "line 2, column name: holds a control character (U+000A)"},
      {kHeader + std::string("B1,Beta,three,Y,,,,,\n"),
       "line 2, column credits: \"three\" is not a number of credits from 0 to 99"},
      {kHeader + std::string("B1,Beta,100,Y,,,,,\n"),
       "line 2, column credits: \"100\" is not a number of credits from 0 to 99"},
      {kHeader + std::string("B1,Beta,3,yes,,,,,\n"),
       "line 2, column must: \"yes\" is neither Y (the class must be in every schedule) nor N"},
      {kHeader + std::string("B1,Beta,3,Y,,,,\n"), "line 2: 8 fields, but the header has 9"},
      {kHeader + ok + "B1,Be\"ta,3,Y,,,,,\n",
       "line 3: a quote out of place (a field holding a comma, a quote or a line end is enclosed in double quotes, "
       "and a quote inside it is written twice)"},
      {kHeader + ok + "B1,\"Beta,3,Y,,,,,\n",
       "line 3: a quoted field is never closed (its closing double quote is missing)"},
      // What a file says is never written raw to the terminal, nor at length.
      {kHeader + std::string("B1,Beta,3,Y,1,") + std::string(10'000'000, '9') + ",9:50AM,MWF,\n",
       "line 2, column start: \"" + std::string(40, '9') +
           "...\" is not a time (write it as 08:30 AM, 8:30PM, 8am or 13:30)"},
      // The fault lies in a later line of a row whose name spans two lines.
      {kHeader + std::string("B1,\"x\",3,Y,1,9:00AM,9:50AM,M,\"one\ntwo\"\nB2,y,1,Y,1,9:00,8:00,M,\n"),
       "line 2, column schedule: holds a control character (U+000A)"},
  };
  for (const auto& c : cases) {
    ClassCsvError error;
    EXPECT_FALSE(DecodeClassCsv(c.file, error).has_value()) << c.file;
    // The whole message is compared, so any change to its wording, its line or its column name
    // must be made in the table as well.
    EXPECT_EQ(error.Message(), c.message) << c.file;
  }
}

TEST(ClassCsv, LineNumbersCountBlankLinesInEveryFormOfLineEnd) {
  // A file saved with "\r" alone (old Mac) ends its lines as well as "\n" and "\r\n".
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    // Names the line end in failure output, where the raw characters could not be told apart.
    SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
    const struct {
      std::string file;
      std::string message;
    } cases[] = {
        {"code,name,credits,must,section,start,end,days,schedule" + end + end + end + "B2,Beta,3,Y,1,9:00,8:00,M," +
             end,
         "line 4, column end: 08:00 AM is not after the start, 09:00 AM"},
        {"code,name,credits,must,section,start,end,days,schedule" + end + "B1,\"a" + end + "b\",3,Y,,,,," + end +
             "B2,Beta,3,Y,1,9:00,8:00,M," + end,
         std::string("line 2, column name: holds a control character (U+000") + (end == "\n" ? "A" : "D") + ")"},
        {"code,name,credits,must,section,start,end,days,schedule" + end + "B1,Beta,3,Y,,,,," + end + "B1,\"Beta" + end,
         "line 3: a quoted field is never closed (its closing double quote is missing)"},
    };
    for (const auto& c : cases) {
      ClassCsvError error;
      EXPECT_FALSE(DecodeClassCsv(c.file, error));
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

// A row is kept no wider than a reader looks, so a file of nothing but
// commas costs about its own size: once, 50 MB of them needed 2.7 GB.
TEST(ClassCsv, ARowOfAMillionFieldsIsRefusedByItsCount) {
  // A million commas and an "x" make 1,000,001 fields. The count must come out exact even though
  // the row is not stored at that width.
  ClassCsvError error;
  EXPECT_FALSE(DecodeClassCsv(kHeader + std::string(1'000'000, ',') + "x\n", error));
  EXPECT_EQ(error.Message(), "line 2: 1000001 fields, but the header has 9");
  EXPECT_FALSE(DecodeClassCsv(
      "code,name,credits,must,section,start,end,days,schedule,code" + std::string(1'000'000, ','), error));
  EXPECT_EQ(error.Message(), "line 1: the header names the column \"code\" twice");

  // Ignored names: the first twenty kept for the note (a control character
  // shown as "?"), the rest counted; bad rows: the first hundred kept in
  // order, all counted.
  std::string header = "code,name,credits,must,section,start,end,days,schedule,\x1b]0;owned\a";
  // With the name holding control characters, 1,000,001 columns are ignored. Twenty are named,
  // which leaves the 999,981 in the closing note.
  for (int i = 0; i < 1'000'000; ++i) header += ",x" + std::to_string(i);
  ClassCsvReport report;
  // A header without any rows is a valid file, so this succeeds and the test can look at the
  // ignored columns alone.
  EXPECT_TRUE(DecodeClassCsv(header + "\n", report));
  // The extra entry is the "and ... more" note at the end of the list.
  ASSERT_EQ(report.IgnoredColumns.size(), MostIgnoredNamed + 1);
  EXPECT_EQ(report.IgnoredColumns.front(), "?]0;owned?");
  EXPECT_EQ(report.IgnoredColumns.back(), "and 999981 more");
  std::string bad = kHeader;
  for (int i = 0; i < 1000; ++i) bad += "x\n";
  // The report still holds the outcome of the call before, so the counts below hold only if the
  // decoder starts it afresh.
  EXPECT_FALSE(DecodeClassCsv(bad, report));
  EXPECT_EQ(report.FaultCount, 1000u);
  ASSERT_EQ(report.Faults.size(), MostFaultsKept);
  EXPECT_EQ(report.Faults.front().Message(), "line 2: 1 field, but the header has 9");
  EXPECT_EQ(report.Faults.back().Line, 101);
  // ListedFaults gets the full count besides the kept faults, so the rest is 1000 - 20 = 980 and
  // not 100 - 20.
  EXPECT_EQ(ListedFaults(report.Faults, report.FaultCount).back(), "and 980 more");
#ifndef CLASSPLAN_SANITIZED
  // In a child under a 1 GB address-space limit: 50 MB of commas are read
  // and refused.
  const pid_t child = fork();
  // The limit is set in a forked child because it would otherwise stay in force for the tests that
  // run after this one in the same process.
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{1u << 30, 1u << 30};
    setrlimit(RLIMIT_AS, &limit);
    try {
      ClassCsvError fault;
      if (DecodeClassCsv(std::string(50'000'000, ','), fault) || fault.Line != 1) _exit(1);
      // Ten million bad rows (once 1.3 GB of faults): counted, the first
      // hundred kept.
      std::string rows = kHeader;
      for (int i = 0; i < 10'000'000; ++i) rows += "x\n";
      ClassCsvReport counted;
      if (DecodeClassCsv(rows, counted) || counted.FaultCount != 10'000'000 || counted.Faults.size() != MostFaultsKept)
        _exit(2);
      // _exit ends the child at once, so it neither returns into gtest to run the remaining tests
      // a second time nor flushes output buffers copied from the parent.
      _exit(0);
    } catch (const std::bad_alloc&) {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED comes first because an exit status has meaning only when the child was not ended by
  // a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

// Checks three things in turn: the records are equal, their stored bytes are equal, and a second
// export repeats the first text exactly.
TEST(ClassCsv, ExportThenImportGivesTheSameSlotBytes) {
  const ClassTable t = VariedClasses();
  const std::string csv = EncodeClassCsv(t);
  const ClassTable back = Decode(csv);
  EXPECT_EQ(back.Classes, t.Classes);
  EXPECT_EQ(SlotBytes(back), SlotBytes(t));
  EXPECT_EQ(EncodeClassCsv(back), csv);
}

TEST(ClassCsv, ExportWritesUtf8QuotingOnlyWhereNeeded) {
  ClassTable t;
  // The name holds both a comma and quotes, so it must be enclosed and its quotes doubled, while
  // "LEC A" with its inner blank stays bare.
  ClassRecord c = Class("CS101", {Section(At(8, 30), At(9, 20), 0x15, "01", "LEC A")},
                        {.Name = "Data, \"Big\" Ideas", .Credits = 4});
  ClassRecord fr = Class("FR2", {},
                         {.Name = "Fran\x87"
                                  "ais ",
                          .Credits = 3});
  fr.Optional = 1;
  t.Classes = {c, fr};
  // The blank at the end of the French name is enough to get it quoted. A class without sections
  // still takes one row, with its last five fields empty, and times are written with two-digit
  // hours.
  EXPECT_EQ(EncodeClassCsv(t), std::string(kHeader) +
                                   "CS101,\"Data, \"\"Big\"\" Ideas\",4,Y,01,08:30 AM,09:20 AM,MWF,LEC A\n"
                                   "FR2,\"Fran\xC3\xA7"
                                   "ais \",3,N,,,,,\n");
}

TEST(ClassCsv, TheExampleFileOfTheReadmeImports) {
  // Opened in binary mode so that the reader gets the line ends as they are stored. The directory
  // comes from a macro that the build must define.
  std::ifstream in(std::string(CLASSPLAN_SOURCE_DIR) + "/examples/CLASSES.CSV", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function. If the file cannot be opened the text is empty, and Decode then fails with the
  // message about the missing header.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ClassTable t = Decode(text);
  ASSERT_EQ(t.ClassCount(), 4);
  // The literal is split after each escape because "a" and "b" are hex digits and would be taken
  // into it.
  EXPECT_EQ(t.Class(3).ClassName,
            "Fran\x87"
            "ais pour d\x82"
            "butants");
  EXPECT_EQ(t.Class(3).Sections.at(0).ScheduleText, "ROOM 12, \"B\"");
  EXPECT_TRUE(t.Class(4).Sections.empty());
}

namespace {

// The tenth column holds the links of a section, written as CODE/SECTION and separated by
// semicolons.
constexpr const char* kWithHeader = "code,name,credits,must,section,start,end,days,schedule,with\n";

// The lab sections name sections of "CS 101", so a table holding this class needs that class with
// sections 01 and 02 before it can be exported and read back. The links of 2A stand in the order
// 02, 01 to show that they are not sorted.
ClassRecord LabClass() {
  SectionRecord a = Section(At(14, 0), At(16, 50), Thu, "1A");
  a.Links = {{"CS 101", "01"}};
  SectionRecord b = Section(At(14, 0), At(16, 50), Fri, "2A", "LAB");
  b.Links = {{"CS 101", "02"}, {"CS 101", "01"}};
  return Class("CS 101L", {a, b}, {.Name = "Lab", .Credits = 1});
}

}  // namespace

TEST(ClassCsv, RowsOfOneCodeAndSectionAreTheMeetingsOfOneSectionWithItsLinks) {
  // The lab rows come before the class they point to, so links can be resolved only once all rows
  // are read. Blanks around a link and a semicolon at the end are accepted.
  const ClassTable t = Decode(std::string(kWithHeader) +
                              "CS 101L,Lab,1,Y,1A,2:00PM,4:50PM,TH,,CS 101/01\n"
                              "CS 101,Intro,4,Y,01,10:00AM,10:50AM,MWF,LEC,\n"
                              "CS 101L,Lab,1,Y,2A,2:00PM,4:50PM,F,LAB, CS 101/02 ;CS 101/01;\n"
                              "CS 101,Intro,4,Y,02,1:00PM,1:50PM,MWF,,\n"
                              "CS 101,Intro,4,Y,01,2:00PM,3:50PM,TH,LAB ROOM,\n"
                              "CS 101,Intro,4,Y,01,9:00AM,9:50AM,TU,,\n");
  ASSERT_EQ(t.ClassCount(), 2);
  EXPECT_EQ(t.Class(1), LabClass());
  SectionRecord first = Section(At(10, 0), At(10, 50), Mon | Wed | Fri, "01", "LEC");
  // The first row of a section fills the section itself and later rows are added here in file
  // order: the Thursday meeting stays ahead of the Tuesday one.
  first.MoreMeetings = {{"LAB ROOM", At(14, 0), At(15, 50), Thu}, {"", At(9, 0), At(9, 50), Tue}};
  EXPECT_EQ(t.Class(2), Class("CS 101", {first, Section(At(13, 0), At(13, 50), Mon | Wed | Fri, "02")},
                              {.Name = "Intro", .Credits = 4}));
}

TEST(ClassCsv, FileFormsOfMeetingsAndLinksAndTheRowsTheyExportAs) {
  // The same row as typed and as exported. Both end after the comma behind the days, so each case
  // goes on with the schedule field and the link.
  const std::string lab = "L,Lab,1,Y,1,2:00PM,3:00PM,F,", labOut = "L,Lab,1,Y,1,02:00 PM,03:00 PM,F,";
  const struct {
    std::string file;
    std::string exported;  // after the header
  } cases[] = {
      // A section that meets twice, its rows apart; classes in the order of their first rows.
      {std::string(kHeader) + "FR 211,French,3,Y,A3,11:00AM,11:50AM,MF,\nB,Beta,2,N,,,,,\n"
                              "FR 211,French,3,Y,A3,11:00AM,12:20PM,TUTH,\n",
       "FR 211,French,3,Y,A3,11:00 AM,11:50 AM,MF,\nFR 211,French,3,Y,A3,11:00 AM,12:20 PM,TUTH,\nB,Beta,2,N,,,,,\n"},
      // The rows of a class need not follow each other.
      {std::string(kHeader) +
           "A1,Alpha,3,Y,1,9:00AM,9:50AM,MWF,R1\nB1,Beta,3,Y,,,,,\nA1,Alpha,3,Y,2,9:00AM,9:50AM,TU,\n",
       "A1,Alpha,3,Y,1,09:00 AM,09:50 AM,MWF,R1\nA1,Alpha,3,Y,2,09:00 AM,09:50 AM,TU,\nB1,Beta,3,Y,,,,,\n"},
      // Two meetings at the same times in two rooms are two meetings.
      {std::string(kHeader) + "A1,Alpha,3,Y,1,9:00AM,9:50AM,M,R1\nA1,Alpha,3,Y,1,9:00AM,9:50AM,M,R2\n",
       "A1,Alpha,3,Y,1,09:00 AM,09:50 AM,M,R1\nA1,Alpha,3,Y,1,09:00 AM,09:50 AM,M,R2\n"},
      // An empty with column: no links, and the export has no with column.
      {std::string(kWithHeader) + "A1,Alpha,3,Y,1,9:00AM,9:50AM,M,,\nB1,Beta,3,Y,,,,,,\n",
       "A1,Alpha,3,Y,1,09:00 AM,09:50 AM,M,\nB1,Beta,3,Y,,,,,\n"},
      // with in any place of the header; blanks around a code or number;
      // the links are written as the classes spell them, on every row.
      {"with,code,name,credits,must,section,start,end,days,schedule\n"
       "\"CS 101 / 01 \",L,Lab,1,Y,1,2:00PM,3:00PM,F,\n\" CS 101 / 01\",L,Lab,1,Y,1,2:00PM,3:00PM,M,\n"
       ",CS 101,Intro,4,Y,01,10:00AM,10:50AM,MWF,\n",
       labOut + ",CS 101/01\nL,Lab,1,Y,1,02:00 PM,03:00 PM,M,,CS 101/01\n"
                "CS 101,Intro,4,Y,01,10:00 AM,10:50 AM,MWF,,\n"},
      // A code holding "/" is found by its last split that names a class.
      {std::string(kWithHeader) + lab + ",CS/MA/1\nCS/MA,Both,4,Y,1,10:00AM,10:50AM,MWF,,\n",
       labOut + ",CS/MA/1\nCS/MA,Both,4,Y,1,10:00 AM,10:50 AM,MWF,,\n"},
  };
  for (const auto& c : cases) {
    const std::string csv = EncodeClassCsv(Decode(c.file));
    // A comma directly before "CS" occurs only where a link follows, since class codes stand at
    // the start of a row here. A new case must keep to that, or the wrong header is expected.
    const std::string header = c.exported.find(",CS") != std::string::npos ? kWithHeader : kHeader;  // a link
    EXPECT_EQ(csv, header + c.exported) << c.file;
    // Exported text must be its own export, whatever form the first file had.
    EXPECT_EQ(EncodeClassCsv(Decode(csv)), csv);
  }
}

TEST(ClassCsv, RefusesRepeatedRowsDisagreeingMeetingsAndLinksToNothing) {
  // A row for the nine-column header. Cases with the with column strip its line end and add ",\n",
  // which gives the row an empty tenth field.
  const std::string lec = "CS 101,Intro,4,Y,01,10:00AM,10:50AM,MWF,\n";
  // Stops where the with field begins, so each case adds its own links. A second row with an empty
  // field there is refused: every row of a section has to repeat the same links.
  const std::string lab = "L,Lab,1,Y,1A,2:00PM,3:00PM,F,,";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {kHeader + lec + "B,Beta,2,N,,,,,\n" + lec, "line 4 repeats line 2"},
      // The same meeting written another way is a repeat as well.
      {kHeader + lec + "CS 101,Intro,4,Y,01,10:00,10:50 am,FWM,\n", "line 3 repeats line 2"},
      {kHeader + std::string("B,Beta,2,N,,,,,\n\nB,Beta,2,N,,,,,\n"), "line 4 repeats line 2"},
      {kHeader + lec + "CS 101,Intro,3,Y,01,2:00PM,3:00PM,TH,\n",
       "line 3, column credits: differs from the credits of class \"CS 101\" on line 2"},
      {kWithHeader + lab + "CS 101/01\n" + lec.substr(0, lec.size() - 1) + ",\n" + lab + "\n",
       "line 4, column with: differs from the with column of section \"1A\" of class \"L\" on line 2"},
      {kWithHeader + lab + "CS 102/01\n" + lec.substr(0, lec.size() - 1) + ",\n",
       "line 2, column with: \"CS 102/01\" names the class \"CS 102\", which is not in the file"},
      {kWithHeader + lec.substr(0, lec.size() - 1) + ",\n" + lab + "CS 101/01;CS 101/03\n",
       "line 3, column with: \"CS 101/03\": class \"CS 101\" has no section \"03\""},
      {kWithHeader + lab + "L/1A\n",
       "line 2, column with: \"L/1A\" names the section's own class (a section goes "
       "with sections of another class)"},
      {kWithHeader + lab + "CS 101/01;B/1\n" + lec.substr(0, lec.size() - 1) + ",\nB,Beta,2,N,1,8:00,9:00,M,,\n",
       "line 2, column with: \"B/1\" names a second class beside \"CS 101\" (a section goes with sections of one "
       "other class)"},
      {kWithHeader + lab + "CS 101\n",
       "line 2, column with: \"CS 101\" does not name a section as CODE/SECTION "
       "(for example CS 101/01)"},
      {kWithHeader + lec.substr(0, lec.size() - 1) + ",\n" + lab + "CS 101/01; CS 101/01\n",
       "line 3, column with: \"CS 101/01\" is named twice"},
      {kWithHeader + std::string("B,Beta,2,N,,,,,,CS 101/01\n"), "line 2, column section: a section needs a number"},
  };
  for (const auto& c : cases) {
    ClassCsvError error;
    EXPECT_FALSE(DecodeClassCsv(c.file, error).has_value()) << c.file;
    EXPECT_EQ(error.Message(), c.message) << c.file;
  }
}

TEST(ClassCsv, MeetingsAndLinksRoundTripExactly) {
  ClassTable t = VariedClasses();
  // Code and section numbers are changed to the ones that the links of LabClass name; otherwise
  // the export could not be read back.
  t.Classes[0].CourseCode = "CS 101";
  t.Classes[0].Sections[1].SectionNumber = "02";
  t.Classes[0].Sections[0].SectionNumber = "01";
  t.Classes[0].Sections[0].MoreMeetings = {{"LAB \"7\", B", At(14, 0), At(15, 50), Thu},
                                           {"", At(0, 1), At(23, 59), Sat | Sun}};
  t.Classes.push_back(LabClass());
  // Gives the linked section a second row, so its links must be written on both rows and still be
  // read as one set.
  t.Classes.back().Sections[0].MoreMeetings = {{"", At(8, 0), At(8, 50), Mon}};
  const std::string csv = EncodeClassCsv(t);
  // The table has links, so the header must be the one with the with column; the line end is
  // included in the comparison.
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), kWithHeader);
  const ClassTable back = Decode(csv);
  EXPECT_EQ(back.Classes, t.Classes);
  EXPECT_EQ(EncodeClassCsv(back), csv);
}

namespace {

// The text as UTF-16 with its byte-order mark (the characters of the tests
// lie in the Basic Multilingual Plane).
std::string Utf16(const std::string& utf8, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    unsigned u = b;
    // The lead byte tells how many bytes follow: none below 0x80, one below 0xE0, otherwise two. A
    // character of four bytes would come out wrong.
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : 2;
    // Keeps only the lead byte's own bits, to which each following byte adds six. For C3 A9 that
    // is 3, then 3 * 64 + 0x29 = 0xE9.
    if (extra > 0) u = b & (extra == 1 ? 0x1F : 0x0F);
    for (int k = 1; k <= extra; ++k)
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    // Built from a list of two characters, so a zero high byte, which every ASCII character has,
    // is kept and does not end the string.
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

// The commas that separate fields (those outside quotes) replaced.
std::string Separated(std::string text, char separator) {
  bool quoted = false;
  for (char& c : text) {
    // A doubled quote inside a field flips the state twice and so leaves it unchanged. In "Tu, Th"
    // the comma lies within quotes and stays a comma in all forms.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) c = separator;
  }
  return text;
}

// Expects text with bare "\n" ends; a "\r" already there would be doubled.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// A registrar's export as a spreadsheet gives it: columns of its own, in its
// own order and case, no must column, days and times in the registrar's
// forms, the rows sorted by CRN, an online section without times.
const std::string kRegistrar =
    "CRN, Code ,Name,Credits,Section,Days,Start,End,Schedule,Instructor,Seats\n"
    "20311,CS 101,Intro to Programming,3,01,TR,8am,9:15am,ENG 210,Kim,120\n"
    "20312,CS 101,Intro to Programming,3,02,TTh,1:00 p.m.,2:15 p.m.,ENG 212,Ode,120\n"
    "20313,CS 101,Intro to Programming,3,90,,,,ONLINE,Kim,200\n"
    "20417,MATH 221,Calculus I,4,002,M W F,10:00 AM,10:50 AM,VAN 1120,Li,40\n"
    "20419,MATH 221,Calculus I,4,001,Mo/We/Fr,08:00:00,08:50:00,VAN 1100,Li,40\n"
    "20501,PHYS 1,M\xC3\xA9"
    "canique,4,A,MoWeFr,9:00,9:50,,Roe,60\n"
    "20600,ART 5,Drawing,2,1,MTWRF,7:00 AM,7:45 AM,,,\n"
    "20502,PHYS 1,M\xC3\xA9"
    "canique,4,A,Tu/Th,2pm,4pm,LAB 3,Roe,60\n"
    "20503,PHYS 1,M\xC3\xA9"
    "canique,4,B,\"Tu, Th\",14:00:00,4:00 PM,LAB 4,Roe,60\n";

// Classes stand in the order of their first rows and sections in file order, so MATH 221 has 002
// before 001. The two rows of PHYS 1 section A are joined although ART 5 lies between them. TR,
// TTh, Tu/Th and "Tu, Th" all give 0x0A, and without a must column no class is Optional.
ClassTable RegistrarClasses() {
  ClassTable t;
  SectionRecord phys = Section(At(9, 0), At(9, 50), 0x15, "A", "");
  phys.MoreMeetings = {{"LAB 3", At(14, 0), At(16, 0), 0x0A}};
  // Section 90 has zero times and no days, which is accepted when start, end and days are all
  // empty. The octal \202 is the same byte as \x82, but it ends after three digits, so the "c"
  // behind it is not swallowed.
  t.Classes = {
      Class("CS 101",
            {Section(At(8, 0), At(9, 15), 0x0A, "01", "ENG 210"), Section(At(13, 0), At(14, 15), 0x0A, "02", "ENG 212"),
             Section(0, 0, 0, "90", "ONLINE")},
            {.Name = "Intro to Programming", .Credits = 3}),
      Class("MATH 221",
            {Section(At(10, 0), At(10, 50), 0x15, "002", "VAN 1120"),
             Section(At(8, 0), At(8, 50), 0x15, "001", "VAN 1100")},
            {.Name = "Calculus I", .Credits = 4}),
      Class("PHYS 1", {phys, Section(At(14, 0), At(16, 0), 0x0A, "B", "LAB 4")},
            {.Name = "M\202canique", .Credits = 4}),
      Class("ART 5", {Section(At(7, 0), At(7, 45), 0x1F, "1", "")}, {.Name = "Drawing", .Credits = 2}),
  };
  return t;
}

}  // namespace

TEST(ClassCsv, ARegistrarsFileReadsAsItIsInEveryFileForm) {
  const struct {
    const char* form;
    std::string bytes;
  } forms[] = {
      {"UTF-8, commas", kRegistrar},
      {"UTF-8 with its mark, CRLF", "\xEF\xBB\xBF" + Crlf(kRegistrar)},
      {"semicolons", Separated(kRegistrar, ';')},
      {"tabs", Separated(kRegistrar, '\t')},
      {"UTF-16 little-endian, CRLF", Utf16(Crlf(kRegistrar), true)},
      {"UTF-16 big-endian", Utf16(kRegistrar, false)},
      {"UTF-16 little-endian, semicolons", Utf16(Separated(kRegistrar, ';'), true)},
  };
  const ClassTable want = RegistrarClasses();
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    ClassCsvReport report;
    const auto t = DecodeClassCsv(f.bytes, report);
    // Fatal because the next line reads through t; the fault list is checked first so that
    // printing the message cannot touch an empty list.
    ASSERT_TRUE(t.has_value()) << (report.Faults.empty() ? "" : report.Faults.front().Message());
    EXPECT_EQ(t->Classes, want.Classes);
    // Ignored columns are reported in header order and in the file's own spelling, without any
    // effect on the result.
    EXPECT_EQ(report.IgnoredColumns, (std::vector<std::string>{"CRN", "Instructor", "Seats"}));
    EXPECT_TRUE(report.Cuts.empty());
  }
  // The export writes the section without times with empty times and days,
  // and reads back the same.
  const std::string csv = EncodeClassCsv(want);
  EXPECT_NE(csv.find("CS 101,Intro to Programming,3,Y,90,,,,ONLINE\n"), std::string::npos) << csv;
  EXPECT_EQ(Decode(csv).Classes, want.Classes);
}

TEST(ClassCsv, TextsTooLongForTheirFieldsAreCutOnceEachAndSaid) {
  // The lengths exceed the limits of 40 and 20, so the schedule text keeps "ROOM " and 15 of its
  // 25 letters.
  const std::string name(60, 'n'), room = "ROOM " + std::string(25, 'r');
  ClassCsvReport report;
  const auto t = DecodeClassCsv(std::string(kHeader) + "ABCDEFGHIJKL," + name + ",3,Y,12345,9am,10am,M," + room +
                                    "\nABCDEFGHIJKL," + name + ",3,Y,2,9am,10am,TU,\n",
                                report);
  ASSERT_TRUE(t.has_value()) << report.Faults.front().Message();
  const ClassRecord& c = t->Class(1);
  EXPECT_EQ(c.CourseCode, "ABCDEFGHIJ");
  EXPECT_EQ(c.ClassName, std::string(40, 'n'));
  EXPECT_EQ(c.Sections[0].SectionNumber, "1234");
  EXPECT_EQ(c.Sections[0].ScheduleText, "ROOM " + std::string(15, 'r'));
  std::vector<std::string> cuts;
  for (const ClassCsvError& cut : report.Cuts) cuts.push_back(cut.Message());
  // Both rows carry the long code and name, yet each cut is listed once, at the first row that has
  // it.
  EXPECT_EQ(cuts, (std::vector<std::string>{
                      "line 2, column code: cut to 10 characters: \"ABCDEFGHIJ\"",
                      "line 2, column name: cut to 40 characters: \"" + std::string(40, 'n') + "\"",
                      "line 2, column section: cut to 4 characters: \"1234\"",
                      "line 2, column schedule: cut to 20 characters: \"ROOM " + std::string(15, 'r') + "\"",
                  }));

  // Numbers or codes that only the cut makes equal are refused.
  const struct {
    // Cut to "1234", both section numbers would be taken for one section that meets twice, and the
    // two codes for one class. The message therefore quotes the full texts and the earlier line.
    std::string rows;
    std::string message;
  } refused[] = {
      {"A,Alpha,3,Y,12345,9am,10am,M,\nA,Alpha,3,Y,12346,9am,10am,TU,\n",
       "line 3, column section: \"12346\" cut to 4 characters is the number of section \"12345\" on line 2; "
       "shorten the section numbers so that they differ"},
      {"ABCDEFGHIJK,Alpha,3,Y,,,,,\nABCDEFGHIJL,Beta,3,Y,,,,,\n",
       "line 3, column code: \"ABCDEFGHIJL\" cut to 10 characters is the code of class \"ABCDEFGHIJK\" on line 2; "
       "shorten the codes so that they differ"},
  };
  for (const auto& r : refused) {
    ClassCsvError error;
    EXPECT_FALSE(DecodeClassCsv(kHeader + r.rows, error)) << r.rows;
    EXPECT_EQ(error.Message(), r.message);
  }
}

TEST(ClassCsv, ARefusedFileNamesEveryBadRowInLineOrder) {
  ClassCsvReport report;
  EXPECT_FALSE(DecodeClassCsv(std::string(kHeader) + "A1,Alpha,3,Y,1,9:00AM,9:50AM,MX,\n"
                                                     "A1,Alpha,3,Y,2,9:00AM,9:50AM,MWF,,extra\n"
                                                     "B1,Beta,3,Y,1,9:00AM,9:50AM,MWF,\n"
                                                     "B1,Beta,4,Y,2,9:00AM,9:50AM,MWF,\n"
                                                     "L,Lab,1,Y,1,2pm,3pm,F,\n",
                              report));
  std::vector<std::string> messages;
  for (const ClassCsvError& f : report.Faults) messages.push_back(f.Message());
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "line 2, column days: \"MX\" is not a set of days (write them as M TU W TH F SA SU, M T W R F "
                "S U or Mo Tu We Th Fr Sa Su, for example MWF, TR or TuTh)",
                "line 3: 10 fields, but the header has 9",
                "line 5, column credits: differs from the credits of class \"B1\" on line 4",
            }));

  // Twenty are listed, then how many more.
  std::string many = kHeader;
  for (int k = 0; k < 25; ++k) many += "C" + std::to_string(k) + ",n,x,Y,,,,,\n";
  EXPECT_FALSE(DecodeClassCsv(many, report));
  ASSERT_EQ(report.Faults.size(), 25u);
  // Called without a count, so the remainder comes from the list itself: 25 - 20 = 5.
  const auto listed = ListedFaults(report.Faults);
  ASSERT_EQ(listed.size(), 21u);
  EXPECT_EQ(listed.front(), "line 2, column credits: \"x\" is not a number of credits from 0 to 99");
  EXPECT_EQ(listed[19].substr(0, 8), "line 21,");
  EXPECT_EQ(listed.back(), "and 5 more");
}

TEST(ClassCsv, FileFormsThatCannotBeReadAndNamesOfIgnoredColumns) {
  const struct {
    std::string bytes;
    std::string message;
  } cases[] = {
      {std::string("c\0o\0d\0e\0\n\0", 10),
       "line 1: holds zero bytes (a UTF-16 file without its byte-order mark?): save it as UTF-8, or as UTF-16 with its "
       "mark"},
      {std::string("\xFF\xFE"
                   "c\0\n\0\x00\xD8x\0",
                   10),
       "line 2: holds bytes that are not UTF-16 text (save the file as UTF-8)"},
      {std::string("\xFE\xFF\0c\0", 5), "line 1: holds bytes that are not UTF-16 text (save the file as UTF-8)"},
  };
  for (const auto& c : cases) {
    ClassCsvError error;
    EXPECT_FALSE(DecodeClassCsv(c.bytes, error));
    EXPECT_EQ(error.Message(), c.message);
  }
  // A name of an ignored column is shown with its control characters as "?";
  // a column of no name is ignored without a word.
  ClassCsvReport report;
  // Neither must nor schedule is in this header, so both columns may be left out. The row still
  // needs ten fields, because ignored and unnamed columns count.
  ASSERT_TRUE(
      DecodeClassCsv("code,name,credits,section,start,end,days,\"Se\x01"
                     "ats\",,Room \xC3\xA9\n"
                     "A1,Alpha,3,1,9am,10am,M,30,,R\n",
                     report));
  EXPECT_EQ(report.IgnoredColumns, (std::vector<std::string>{"Se?ats", "Room \xC3\xA9"}));
}
