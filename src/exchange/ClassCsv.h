#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "model/ClassTable.h"

// A class set as CSV (RFC 4180, UTF-8): a header row naming the columns, then
// one row per meeting of a section. Rows of one code are one class and rows
// of one code and section number the meetings of one section, wherever they
// stand; a class without sections is one row whose section columns are empty.
inline constexpr std::array<std::string_view, 9> ClassCsvColumns = {
    "code", "name", "credits", "must", "section", "start", "end", "days", "schedule"};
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

// Checks every row of the text before it gives anything: the classes, or
// nothing and the first fault. A leading byte-order mark, "\n" or "\r\n" line
// ends and blank lines are accepted.
std::optional<ClassTable> DecodeClassCsv(std::string_view text, ClassCsvError& error);

// A time in a CSV field: every form the time prompt accepts, and the 24-hour
// clock ("13:30", "8:05"). 0 when the text is not a time.
ClockTime ParseCsvTime(std::string_view text);

// UTF-8 text in CP437, ClassPlan's character set; why not ("holds a control
// character (U+0009)", ...) when it is not UTF-8, holds a control character
// or a character CP437 does not have.
Result<std::string> Utf8ToCp437(std::string_view utf8);
// The same for a message shown on the screen: each character CP437 does not
// have, each control character and each byte that is not UTF-8 becomes "?".
std::string Utf8ToCp437Shown(std::string_view utf8);
