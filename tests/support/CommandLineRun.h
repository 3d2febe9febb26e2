#pragma once
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

// What one run of the command line gave: its exit code and both streams.
struct CliOutcome {
  int code = -1;
  std::string out, err;
};

// Runs the command line with `args` in `dir`, as the program would.
inline CliOutcome RunCli(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliOutcome r;
  r.code = RunCommandLine(args, out, err, dir);
  r.out = out.str();
  r.err = err.str();
  return r;
}
