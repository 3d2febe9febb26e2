#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/ClassTable.h"
#include "console/Console.h"
#include "shell/ProgramState.h"

// The name the import and export prompts offer first.
inline constexpr const char* DefaultClassCsvName = "CLASSES.CSV";

// Reads and checks a whole class CSV file; nothing and a one-line reason
// ("line 4, column start: ..." or why the file cannot be read) otherwise.
std::optional<ClassTable> ReadClassCsvFile(const std::filesystem::path& path, std::string& error);
// Writes the classes as CSV beside path and renames the file over it, so the
// target holds its old bytes or all of the new ones. False and a one-line
// reason on failure.
bool WriteClassCsvFile(const std::filesystem::path& path, const ClassTable& table, std::string& error);

// The Files screen's entries: a file name asked in the working directory,
// then the import (checked whole before the classes are replaced, after a
// question when the classes in memory are modified) or the export (after a
// question when the file exists).
void ImportClassesScreen(Console& con, ProgramState& st);
void ExportClassesScreen(Console& con, ProgramState& st);
