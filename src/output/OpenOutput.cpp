#include "output/OpenOutput.h"

namespace {

// Writes through the console at the cursor, ending lines with CR LF.
class ScreenOutput : public OutputDestination {
 public:
  explicit ScreenOutput(Console& con) : con_(con) {}
  void Write(std::string_view text) override {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        con_.Write(text.substr(start, i - start));
        con_.Write("\r\n");
        start = i + 1;
      }
    }
    con_.Write(text.substr(start));
  }
  bool IsScreen() const override { return true; }
  bool Finish(std::string&) override { return true; }

 private:
  Console& con_;
};

}  // namespace

// Placeholder: every destination is the screen until files and printing are built.
std::unique_ptr<OutputDestination> OpenOutput(Console& con, ProgramState&, std::uint8_t) {
  return std::make_unique<ScreenOutput>(con);
}
