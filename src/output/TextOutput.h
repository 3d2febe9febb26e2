#pragma once
#include <string>
#include <string_view>

// Where the schedule formats write: the screen, a file or the printer. Text
// is CP437; "\n" ends a line. A destination that fails stops taking text and
// reports it through Failed() and Error().
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view cp437) = 0;
  void WriteLine(std::string_view cp437 = {}) {
    Write(cp437);
    Write("\n");
  }
  virtual bool Failed() const { return false; }
  virtual std::string Error() const { return {}; }
};

// Collects the text in memory, for the tests.
class StringOutput : public TextOutput {
 public:
  void Write(std::string_view cp437) override { text_ += cp437; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};
