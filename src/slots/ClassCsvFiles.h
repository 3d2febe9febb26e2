#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "base/Result.h"
#include "catalogue/ClassTable.h"
#include "console/Console.h"
#include "shell/ProgramState.h"

// The name the import and export prompts offer first.
inline constexpr const char* DefaultClassCsvName = "CLASSES.CSV";

// Reads and checks a whole class CSV file; the reason names the file as
// shown ("TERM.CSV, line 4, column start: ...", "TERM.CSV does not exist").
Result<ClassTable> ReadClassCsvFile(const std::filesystem::path& path, std::string_view shown);
// Writes text whole or not at all (a temporary file beside path renamed over
// it); the reason names the file as shown ("cannot write X (...)", "X is
// being saved by another ClassPlan; try again").
Result<> WriteTextFile(const std::filesystem::path& path, std::string_view shown, std::string_view text);
// Writes the classes as CSV beside path and renames the file over it, so the
// target holds its old bytes or all of the new ones.
Result<> WriteClassCsvFile(const std::filesystem::path& path, const ClassTable& table);

// The Files screen's entries: a file name asked in the working directory,
// then the import (checked whole before the classes are replaced, after a
// question when the classes in memory are modified) or the export (after a
// question when the file exists).
void ImportClassesScreen(Console& con, ProgramState& st);
void ExportClassesScreen(Console& con, ProgramState& st);

// Asks for the name of a file to write in the working directory, first
// offering defaultName: a directory or a special file is refused and the
// name asked again; an existing file is replaced only after a yes. Nothing
// when the user says no (after "Operation aborted." and a key pause).
std::optional<std::string> AskFileToWrite(Console& con, const ProgramState& st, const std::string& defaultName);
