#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "console/Console.h"
#include "console/ScriptedBackend.h"
#include "screens/ProgramState.h"
#include "support/ScreenRow.h"

// A temporary working directory, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("classplan-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A scripted console and a fresh program state working in a temporary
// directory: the usual setting of an end-to-end test.
struct Session {
  TempDir dir;
  ScriptedBackend keys;
  Console con{keys};
  ProgramState st;

  Session() { st.WorkDir = dir.Path(); }

  const TextScreen& Screen() const { return con.Screen(); }
  // Screen row, 1-based as on the screen, trailing blanks removed.
  std::string Row(int row) const { return ScreenRow(con.Screen(), row); }
  std::string Text() const { return con.Screen().Text(); }
};
