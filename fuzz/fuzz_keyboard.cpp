// Drives the whole program with arbitrary keys in a private directory: no
// crash, no hang (every screen consumes keys, so the script always runs
// out, and none works on without taking a key: a bounded number of console
// calls between two keys), the class table within its limit, and every file
// left behind readable by its own reader.
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "console/Console.h"
#include "console/ScriptedBackend.h"
#include "preferences/PreferencesFile.h"
#include "shell/Program.h"
#include "slots/SlotFile.h"

namespace {

constexpr std::size_t kMaxKeys = 3000;

const BiosKey kSpecial[] = {Key::Enter, Key::Enter, Key::Enter, Key::Enter, Key::Esc,    Key::Backspace,
                            Key::Left,  Key::Right, Key::Home,  Key::End,   Key::Del,    Key::Up,
                            Key::Down,  Key::Tab,   Key::PgUp,  Key::PgDn,  Key::CtrlLeft, Key::CtrlRight,
                            Key::F(1),  Key::Insert};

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

BiosKey KeyFor(std::uint8_t b) {
  if (b < 0xC0) return KeyForChar(static_cast<char>(32 + b % 95));
  return kSpecial[b % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
}

const std::filesystem::path& WorkDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("classplan-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// A save cut off anywhere (here: by the end of the keys) leaves no temporary
// file behind.
bool NoTemporaryFiles(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".tmp") return false;
  }
  return true;
}

void CheckFilesLeftBehind(const std::filesystem::path& dir) {
  if (!NoTemporaryFiles(dir)) std::abort();
  ProgramState probe;
  probe.WorkDir = dir;
  std::string error;
  if (LoadPreferences(probe, &error) == LoadResult::Damaged) std::abort();
  for (int k = 1; k <= SlotCount; ++k) {
    const auto path = SlotPath(dir, k);
    if (std::filesystem::exists(path) && !ReadSlotFile(path, error)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = WorkDir();
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());

  WatchedBackend keys;
  keys.Type("x");  // ends the title screen
  for (std::size_t i = 0; i < size && i < kMaxKeys; ++i) keys.Press(KeyFor(data[i]));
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
