#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "console/Console.h"
#include "exchange/ClassCsvFiles.h"
#include "screens/ProgramState.h"

// The Files screen's entries: a file name asked in the working directory,
// then the import (checked whole before the classes are replaced, after a
// question when the classes in memory are modified) or the export (after a
// question when the file exists).
void ImportClassesScreen(Console& con, ProgramState& st);
void ExportClassesScreen(Console& con, ProgramState& st);

// Asks for the name of a file to write in the working directory, first
// offering defaultName: a directory or a special file is refused and the
// name asked again; an existing file is replaced only after a yes. Nothing
// when the user says no (after "Operation aborted." and a key pause) or
// leaves the name with Esc (at once).
std::optional<std::string> AskFileToWrite(Console& con, const ProgramState& st, const std::string& defaultName);
