#pragma once
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

// A detached tmux server of its own (a unique -L socket) running one command
// in a pane of a given size, for tests that drive the real binary. The
// server is killed at the end of the test.
class TmuxSession {
 public:
  // Runs `shellCommand` with sh in `dir`, in a pane of cols x rows.
  TmuxSession(const std::string& shellCommand, const std::filesystem::path& dir, int cols = 80, int rows = 25) {
    std::random_device rd;
    socket_ = "classplan-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
    // A fresh server now and then fails to start on a busy machine; a
    // second try a moment later succeeds.
    for (int attempt = 0; attempt < 4 && !started_; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      started_ = Run("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
                     Quote(dir.string()) + " " + Quote(shellCommand)) == 0;
    }
  }
  ~TmuxSession() { Run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }

  // Keys by tmux name ("Left", "C-c", "Escape"), or plain characters.
  void SendKeys(const std::string& key) { Run("send-keys " + Quote(key)); }
  // Text typed as it stands, with no key names.
  void Type(const std::string& text) { Run("send-keys -l " + Quote(text)); }

  // The pane's text; with escapes, its colours as SGR sequences too.
  std::string Capture(bool escapes = false) {
    return Output("capture-pane -p" + std::string(escapes ? " -e" : "") + " -t " + Quote(socket_target_));
  }

  // Polls the pane until `done` holds for its text or the time is up.
  bool WaitUntil(const std::function<bool(const std::string&)>& done, bool escapes = false,
                 std::chrono::milliseconds timeout = std::chrono::seconds(8)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (done(Capture(escapes))) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(8)) {
    return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, false, timeout);
  }

  // The process id of the pane's shell.
  std::string PanePid() { return Format("#{pane_pid}"); }

  // A tmux format of the pane, such as "#{cursor_flag}" or "#{alternate_on}".
  std::string Format(const std::string& format) {
    std::string value = Output("display-message -p -t " + Quote(socket_target_) + " " + Quote(format));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
  }

  // Closes the window: the program in it loses its terminal (SIGHUP).
  void KillWindow() { Run("kill-window -t " + Quote(socket_target_)); }

  // Gives the window (and so the program's terminal) a new size.
  void Resize(int cols, int rows) {
    Run("resize-window -t " + Quote(socket_target_) + " -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }

  static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

 private:
  int Run(const std::string& args) {
    return std::system(("tmux -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
  }
  std::string Output(const std::string& args) {
    std::string out;
    FILE* p = ::popen(("tmux -L " + socket_ + " " + args + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return out;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
    return out;
  }

  std::string socket_;
  std::string socket_target_ = "0";
  bool started_ = false;
};
