#pragma once
#include <filesystem>
#include <string_view>

#include "base/Result.h"
#include "model/ClassTable.h"

// The name the import and export prompts offer first.
inline constexpr const char* DefaultClassCsvName = "CLASSES.CSV";

// Reads and checks a whole class CSV file; the reason names the file as
// shown ("TERM.CSV, line 4, column start: ...", "TERM.CSV does not exist").
Result<ClassTable> ReadClassCsvFile(const std::filesystem::path& path, std::string_view shown);
// Writes the classes as CSV beside path and renames the file over it, so the
// target holds its old bytes or all of the new ones.
Result<> WriteClassCsvFile(const std::filesystem::path& path, const ClassTable& table);

