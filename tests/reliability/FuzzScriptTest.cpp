// scripts/run-fuzz.sh, which CI runs, on stand-in fuzz targets: a target
// that fails must fail the script. (Its status was once read after a
// `|| true`, so every crash passed as a clean run.)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Session.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for each fuzz/*.cpp target: prints libFuzzer's final stats and
// exits with 0, or as the named target crashing would.
void WriteTargets(const fs::path& dir, const std::string& crashing) {
  for (const auto& e : fs::directory_iterator(fs::path(CLASSPLAN_SOURCE_DIR) / "fuzz")) {
    if (e.path().extension() != ".cpp") continue;
    const std::string name = e.path().stem().string();
    const fs::path target = dir / name;
    std::ofstream(target) << "#!/bin/sh\n"
                          << (name == crashing ? "echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow'\nexit 1\n"
                                               : "echo 'stat::number_of_executed_units: 5'\necho 'Done 5 runs'\n");
    fs::permissions(target, fs::perms::owner_all);
  }
}

struct ScriptRun {
  int status = -1;
  std::string output;
};

ScriptRun RunScript(const fs::path& buildDir) {
  const std::string command = "FUZZ_PREBUILT=1 FUZZ_BUILD_DIR='" + buildDir.string() + "' bash '" +
                              CLASSPLAN_SOURCE_DIR + "/scripts/run-fuzz.sh' 1 2>&1";
  ScriptRun run;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return run;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) run.output.append(buf.data(), n);
  const int raw = ::pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(FuzzScript, CleanTargetsPassAndACrashingOneFailsTheRun) {
  {
    TempDir dir;
    WriteTargets(dir.Path(), "");
    const ScriptRun run = RunScript(dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("all fuzz targets ran clean"), std::string::npos) << run.output;
  }
  {
    TempDir dir;
    WriteTargets(dir.Path(), "fuzz_prefs");
    const ScriptRun run = RunScript(dir.Path());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("fuzz_prefs FAILED"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("all fuzz targets ran clean"), std::string::npos) << run.output;
  }
}

}  // namespace
