#pragma once
#include <string>
#include <string_view>

#include "base/Result.h"

// Printed and filed timetables are spaced for the normal 25-row screen.
inline constexpr int PaperRows = 25;
inline constexpr int PaperColumns = 80;

// Where the schedule formats write: the screen, a file or the printer. Text
// is CP437; "\n" ends a line. A destination that fails stops taking text;
// State() then gives the reason.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view cp437) = 0;
  void WriteLine(std::string_view cp437 = {}) {
    Write(cp437);
    Write("\n");
  }
  // Ok until the destination fails.
  virtual Result<> State() const { return {}; }
  bool Failed() const { return !State().Ok(); }
};

// Collects the text in memory: for the tests, and for a writer that hands
// its text on in pieces (Clear after each).
class StringOutput : public TextOutput {
 public:
  void Write(std::string_view cp437) override { text_ += cp437; }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};
