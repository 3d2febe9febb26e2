#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "model/ClassTable.h"

// The name the import and export prompts offer first.
inline constexpr const char* DefaultClassCsvName = "CLASSES.CSV";

// A class CSV file read and checked whole: its classes and what the
// student should know of them, or why it is refused. Texts are UTF-8.
struct ClassCsvRead {
  std::optional<ClassTable> Table;  // nothing when the file is refused
  // A refused file, named as shown: "TERM.CSV does not exist", "TERM.CSV,
  // line 4, column start: ..." (one fault), "TERM.CSV has 3 bad rows".
  std::string Refusal;
  // Those bad rows, each "line N, column C: why" (ListedFaults).
  std::vector<std::string> BadRows;
  // The header's names that are no column of ClassPlan's: ignored.
  std::vector<std::string> IgnoredColumns;
  // One line per text cut to fit its field: "line 4, column name: cut to ...".
  std::vector<std::string> Cuts;

  // "Ignored columns: CRN, Instructor, Seats." or empty.
  std::string IgnoredLine() const;
};
ClassCsvRead ReadClassCsv(const std::filesystem::path& path, std::string_view shown);
// The classes of the file, or its refusal (several bad rows: the first).
Result<ClassTable> ReadClassCsvFile(const std::filesystem::path& path, std::string_view shown);
// Writes the classes as CSV beside path and renames the file over it, so the
// target holds its old bytes or all of the new ones.
Result<> WriteClassCsvFile(const std::filesystem::path& path, const ClassTable& table);
