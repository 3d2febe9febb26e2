#pragma once
// The private working directory of a fuzz target that runs the program, and
// the checks made on what a run leaves in it.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

// One directory per process, made on first use.
inline const std::filesystem::path& FuzzWorkDir(const std::string& target) {
  static const std::filesystem::path dir = [&] {
    auto d = std::filesystem::temp_directory_path() / ("classplan-fuzz-" + target + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void EmptyDir(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
}

// A save cut off anywhere (here: by the end of the keys) leaves no temporary
// file behind: none of the hidden ".<name>.<digits>.tmp" files the saves use.
inline bool NoTemporaryFiles(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.front() == '.' && lower.ends_with(".tmp")) return false;
  }
  return true;
}

// Traps at the names saves used to write through (the fixed temporary names
// of earlier versions) and at names of the temporary-file form that no save
// of this run owns: a link out of the directory, a link to nothing outside,
// a FIFO, a stale file. TrapsHeld() then checks that nothing was written,
// created or followed outside, and that the stale ones were removed as
// leftovers, the links without touching what they point to.
inline std::filesystem::path OutsideDir(const std::filesystem::path& dir) {
  return dir.parent_path() / (dir.filename().string() + "-outside");
}

inline void PlantTraps(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path outside = OutsideDir(dir);
  fs::create_directories(outside);
  for (const auto& entry : fs::directory_iterator(outside)) fs::remove_all(entry.path());
  std::FILE* victim = std::fopen((outside / "victim").c_str(), "w");
  if (victim) {
    std::fputs("victim", victim);
    std::fclose(victim);
  }
  std::error_code ec;
  fs::create_symlink(outside / "victim", dir / "SCHED0.TMP", ec);
  fs::create_symlink(outside / "created", dir / "SCHED.PRF.tmp", ec);
  ::mkfifo((dir / "SCHED1.TMP").c_str(), 0644);
  fs::create_symlink(outside / "victim", dir / ".SCHED3.DAT.deadbeef.tmp", ec);
  ::mkfifo((dir / ".SCHED4.DAT.00000000.tmp").c_str(), 0644);
  std::FILE* stale = std::fopen((dir / ".SCHEDULE.TXT.0badf00d.tmp").c_str(), "w");
  if (stale) std::fclose(stale);
}

inline bool TrapsHeld(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path outside = OutsideDir(dir);
  std::FILE* victim = std::fopen((outside / "victim").c_str(), "r");
  char buf[16] = {};
  const std::size_t n = victim ? std::fread(buf, 1, sizeof buf, victim) : 0;
  if (victim) std::fclose(victim);
  std::error_code ec;
  return std::string(buf, n) == "victim" && !fs::exists(fs::symlink_status(outside / "created", ec)) &&
         fs::is_symlink(dir / "SCHED0.TMP", ec) && fs::is_fifo(dir / "SCHED1.TMP", ec);
}
