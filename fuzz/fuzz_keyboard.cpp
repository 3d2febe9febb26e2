// Drives the whole program with arbitrary keys in a private directory: no
// crash, no hang (every screen consumes keys, so the script always runs
// out, and none works on without taking a key: a bounded number of console
// calls between two keys), the class table within its limit, and every file
// left behind readable by its own reader; links and FIFOs planted at the
// names saves use are neither followed nor waited for.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzDir.h"
#include "FuzzKeys.h"
#include "console/Console.h"
#include "console/ScriptedBackend.h"
#include "screens/preferences/PreferenceFileScreens.h"
#include "shell/Program.h"
#include "storage/SlotFile.h"

namespace {

constexpr std::size_t kMaxKeys = 3000;

// Far more console calls than any screen makes for one key: the search polls
// the keyboard on a clock, so even a long one stays well below this.
constexpr long kMaxCallsPerKey = 200000;

// The scripted keys, with a watch on the work done between two keys: a
// screen that loops without ever reading a key would hang the real program.
class WatchedBackend : public ScriptedBackend {
 public:
  void Present(const TextScreen& screen) override {
    Tick();
    ScriptedBackend::Present(screen);
  }
  bool KeyAvailable() override {
    Tick();
    return ScriptedBackend::KeyAvailable();
  }
  void Pause(int milliseconds) override {
    Tick();
    ScriptedBackend::Pause(milliseconds);
  }
  void Beep() override {
    Tick();
    ScriptedBackend::Beep();
  }
  BiosKey ReadKey() override {
    const BiosKey k = ScriptedBackend::ReadKey();
    sinceKey_ = 0;
    return k;
  }

 private:
  void Tick() {
    if (++sinceKey_ <= kMaxCallsPerKey) return;
    std::fprintf(stderr, "no key read in %ld console calls: a screen makes no progress\n", kMaxCallsPerKey);
    std::abort();
  }
  long sinceKey_ = 0;
};

void CheckFilesLeftBehind(const std::filesystem::path& dir) {
  if (!NoTemporaryFiles(dir) || !TrapsHeld(dir)) std::abort();
  ProgramState probe;
  probe.WorkDir = dir;
  if (!LoadPreferences(probe)) std::abort();
  for (int k = 1; k <= SlotCount; ++k) {
    const auto path = SlotPath(dir, k);
    if (std::filesystem::exists(path) && !ReadSlotFile(path)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = FuzzWorkDir("keyboard");
  EmptyDir(dir);
  PlantTraps(dir);

  WatchedBackend keys;
  keys.Type("x");  // ends the title screen
  ForEachFuzzKey(std::span(data, size), kMaxKeys, [&](BiosKey k) { keys.Press(k); });
  Console con(keys);
  ProgramState st;
  st.WorkDir = dir;
  try {
    RunProgram(con, st);
  } catch (const ScriptExhausted&) {
  }
  if (st.Classes.ClassCount() > MaxClasses) std::abort();
  CheckFilesLeftBehind(dir);
  return 0;
}
