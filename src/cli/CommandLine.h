#pragma once
#include <filesystem>
#include <ostream>
#include <span>
#include <string>

// The command line for scripts: `classplan import|export|schedules|calendar
// ...`, `--help` and `--version`. args are the arguments after the program
// name (there is at least one); the slot files and SCHED.PRF are looked up in
// workDir. Output goes to out, a one-line error ("classplan: ...") to err.
// Returns the exit code: 0, 1 when the filters of a command leave no
// schedule, or 2 for every error. Nothing touches the terminal.
int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& workDir);

// The text of `classplan --help`.
std::string UsageText();
