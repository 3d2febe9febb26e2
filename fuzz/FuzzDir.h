#pragma once
// The private working directory of a fuzz target that runs the program, and
// the checks made on what a run leaves in it.
#include <unistd.h>

#include <cctype>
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
// file behind.
inline bool NoTemporaryFiles(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".tmp") return false;
  }
  return true;
}
