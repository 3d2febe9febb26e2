#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "model/ClassTable.h"

// A class set as CSV (RFC 4180, UTF-8): a header row naming the columns, then
// one row per meeting of a section. Rows of one code are one class and rows
// of one code and section number the meetings of one section, wherever they
// stand; a class without sections is one row whose section columns are empty.
inline constexpr std::array<std::string_view, 9> ClassCsvColumns = {"code",  "name", "credits", "must",    "section",
                                                                    "start", "end",  "days",    "schedule"};
// The optional column after them: the sections of one other class that a
// section goes with, "CS 101/01;CS 101/02", the same in every row of the
// section. Written only when some section has links.
inline constexpr std::string_view ClassCsvWithColumn = "with";

// The classes as CSV text with "\n" line ends, the texts turned from CP437
// into UTF-8, times as the program writes them ("08:30 AM").
std::string EncodeClassCsv(const ClassTable& table);

// The first fault of a refused file: the line it is on (1 is the header) and
// the column, when the fault lies in one field.
struct ClassCsvError {
  int Line = 0;
  std::string Column;
  std::string Why;
  // Why continues the line as one sentence: "line 7 repeats line 6".
  bool RunsOn = false;
  // "line 4, column start: ...", "line 1: ..." or "line 7 repeats line 6".
  std::string Message() const;
};

// What reading a file found beside its classes.
struct ClassCsvReport {
  // A refused file: every fault, in the order of their lines: the one of the
  // file (its encoding, its quoting, its header) or one per bad row.
  std::vector<ClassCsvError> Faults;
  // How many faults there are: only the first MostFaultsKept (by line) are
  // in Faults, so a file of a million bad rows costs no more than a few.
  std::size_t FaultCount = 0;
  // The header's names that are no column of ClassPlan's, as the file
  // writes them (control characters shown as "?"): their columns are ignored.
  std::vector<std::string> IgnoredColumns;
  // Each text cut to fit its field, once per column and text: "line 4,
  // column name: cut to 40 characters: "..."".
  std::vector<ClassCsvError> Cuts;
};

// Checks every row of the file before it gives anything: the classes, or
// nothing and the faults in report. The file may be UTF-8 (with or without
// a byte-order mark) or UTF-16 with its mark; its separator, a comma, a
// semicolon or a tab, is recognised from the header line; "\n" or "\r\n"
// line ends and blank lines are accepted. Columns are found by their names
// in the header (case and blanks at their edges ignored); must and schedule
// may be left out (Y and empty). A section without start, end and days
// (empty, TBA or TBD) is a section without set times: times 0 and no day.
std::optional<ClassTable> DecodeClassCsv(std::string_view bytes, ClassCsvReport& report);
// The messages of the faults: the first MostFaultsListed, then "and N more".
inline constexpr std::size_t MostFaultsListed = 20;
inline constexpr std::size_t MostFaultsKept = 100;
// The header's ignored names kept for the note, then "and N more".
inline constexpr std::size_t MostIgnoredNamed = 20;
// count: how many faults there are in all (more than those in faults).
std::vector<std::string> ListedFaults(const std::vector<ClassCsvError>& faults, std::size_t count = 0);

// The same with only the first fault.
std::optional<ClassTable> DecodeClassCsv(std::string_view text, ClassCsvError& error);

// A time in a CSV field: every form the time prompt accepts and those other
// programs write (ParseTimeLoosely). 0 when the text is not a time.
ClockTime ParseCsvTime(std::string_view text);

// UTF-8 text in CP437, ClassPlan's character set; why not ("holds a control
// character (U+0009)", ...) when it is not UTF-8, holds a control character
// or a character CP437 does not have.
Result<std::string> Utf8ToCp437(std::string_view utf8);
// The same for a message shown on the screen: each character CP437 does not
// have, each control character and each byte that is not UTF-8 becomes "?".
std::string Utf8ToCp437Shown(std::string_view utf8);
