// Writing schedules in Both mode (heading, list, heading, timetable) the way
// a file gets them: CP437 text turned into UTF-8 in a buffer that is handed
// on every 64 KiB. Compared with copying the same bytes.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp437.h"
#include "formats/ScheduleFormats.h"
#include "formats/TextOutput.h"
#include "search/ClassSets.h"

using namespace classsets;

namespace {

class BufferedUtf8 : public TextOutput {
 public:
  void Write(std::string_view cp437) override {
    AppendCp437AsUtf8(buffer_, cp437);
    if (buffer_.size() >= 64 * 1024) Hand();
  }
  void Hand() {
    total_ += buffer_.size();
    last_ = buffer_;  // what a write(2) of the buffer would read
    buffer_.clear();
  }
  std::size_t Total() const { return total_ + buffer_.size(); }

 private:
  std::string buffer_;
  std::string last_;
  std::size_t total_ = 0;
};

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  // Six classes of ten sections, each in its own hour of Monday, Wednesday
  // and Friday: every combination is a schedule.
  ClassTable table = AllCompatible(6, 10);
  for (int k = 1; k <= 6; ++k) {
    ClassRecord& c = table.Class(k);
    c.ClassName = "Class number " + std::to_string(k);
    c.Credits = 3;
    for (auto& s : c.Sections) {
      s.Days = Mon | Wed | Fri;
      s.StartTime = TimeAtMinute(MinuteIndex(s.StartTime) + 8 * 60);
      s.EndTime = TimeAtMinute(MinuteIndex(s.EndTime) + 8 * 60);
      s.ScheduleText = "ROOM 12";
    }
  }
  Preferences prefs;
  DisplaySettings display;
  constexpr std::size_t Count = 200'000;
  std::vector<std::uint16_t> s(6, 0);

  BufferedUtf8 out;
  ScheduleWriter writer(table);
  const auto t0 = std::chrono::steady_clock::now();
  for (std::size_t n = 1; n <= Count; ++n) {
    const ScheduleRecord schedule(s.data(), s.size());
    writer.Heading(out, n, Count);
    writer.List(out, schedule);
    writer.Heading(out, n, Count);
    writer.Timetable(out, schedule, prefs, display, 25);
    for (int k = 5; k >= 0 && ++s[static_cast<std::size_t>(k)] == 10; --k) s[static_cast<std::size_t>(k)] = 0;
  }
  out.Hand();
  const double formatted = Since(t0);
  const double bytes = static_cast<double>(out.Total());

  // The same number of bytes copied in 64 KiB pieces.
  std::string piece(64 * 1024, 'x');
  std::string sink(64 * 1024, ' ');
  const auto c0 = std::chrono::steady_clock::now();
  for (double done = 0; done < bytes; done += static_cast<double>(piece.size())) {
    std::memcpy(sink.data(), piece.data(), piece.size());
    piece[static_cast<std::size_t>(done) % piece.size()] ^= sink[7];
  }
  const double copied = Since(c0);

  std::printf("Both mode, %zu schedules of 6 classes: %.0f MB of UTF-8 (%.0f bytes each)\n", Count, bytes / 1e6,
              bytes / static_cast<double>(Count));
  std::printf("  formatting and converting: %.3f s, %.0f MB/s (%.2f us per schedule)\n", formatted,
              bytes / 1e6 / formatted, formatted * 1e6 / static_cast<double>(Count));
  std::printf("  copying the same bytes:    %.3f s, %.0f MB/s\n", copied, bytes / 1e6 / copied);
  std::printf("  ratio: %.1fx\n", formatted / copied);
}
