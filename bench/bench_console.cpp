#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "console/Console.h"
#include "console/TerminalBackend.h"

namespace {

// Presents by copying the screen model, as the terminal backend does before
// drawing; the drawing itself happens at most every 40 ms, so copying is what
// long output pays per present.
class CopyingBackend : public ConsoleBackend {
 public:
  void Present(const TextScreen& screen) override {
    copy_ = screen;
    ++presents;
  }
  bool KeyAvailable() override { return false; }
  void WaitForKey() override {}
  BiosKey ReadKey() override { return {}; }
  void Pause(int) override {}
  Adapter DetectAdapter() override { return Adapter::Vga; }
  std::int64_t presents = 0;

 private:
  TextScreen copy_;
};

constexpr std::int64_t kDots = 10'000'000;

// Ten million dots written one at a time, as the schedule search writes one
// per combination: the screen scrolls every 80 of them.
void BM_TenMillionDotsOneByOne(benchmark::State& state) {
  CopyingBackend backend;
  Console con(backend);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < kDots; ++i) con.Write(".");
    benchmark::DoNotOptimize(con.Screen().At(0, 0));
  }
  state.counters["presents"] = static_cast<double>(backend.presents);
  state.SetLabel("in-memory backend copying the screen per present");
}
BENCHMARK(BM_TenMillionDotsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenMillionDotsRepeated(benchmark::State& state) {
  CopyingBackend backend;
  Console con(backend);
  for (auto _ : state) {
    con.WriteRepeated('.', kDots);
    benchmark::DoNotOptimize(con.Screen().At(0, 0));
  }
  state.SetLabel("in-memory backend copying the screen per present");
}
BENCHMARK(BM_TenMillionDotsRepeated)->Unit(benchmark::kMillisecond);

// A pseudo-terminal of 80x25 whose output a thread reads and throws away,
// standing in for the terminal window.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    reader_ = std::thread([this] {
      std::array<char, 65536> buf{};
      while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        if (poll(&pfd, 1, 20) > 0) {
          ssize_t n = read(master_, buf.data(), buf.size());
          if (n > 0) bytes += static_cast<std::uint64_t>(n);
        }
      }
    });
  }
  ~PseudoTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  int Slave() const { return slave_; }
  std::atomic<std::uint64_t> bytes{0};

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// The same ten million dots through the real curses backend on a
// pseudo-terminal: what a run in a terminal window pays.
void BM_TenMillionDotsOnCursesTerminal(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 0);
  PseudoTerminal pty;
  auto backend = MakeTerminalBackendOn(pty.Slave(), pty.Slave());
  if (!backend) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  {
    Console con(*backend);
    con.SetTextMode(VideoMode::Color80x25);
    for (auto _ : state) {
      for (std::int64_t i = 0; i < kDots; ++i) con.Write(".");
      con.Flush();
    }
  }
  backend.reset();
  state.counters["terminal_bytes"] = static_cast<double>(pty.bytes.load());
  state.SetLabel("curses backend on a pseudo-terminal (TERM=xterm-256color)");
}
BENCHMARK(BM_TenMillionDotsOnCursesTerminal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
