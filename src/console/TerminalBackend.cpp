#define NCURSES_WIDECHAR 1
#include "console/TerminalBackend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Cp437.h"
#include "console/TerminalKeys.h"
#include "console/TerminalPalette.h"

Adapter AdapterForRows(int rows) { return rows >= 50 ? Adapter::Vga : rows >= 43 ? Adapter::Ega : Adapter::Mcga; }

namespace {

// State shared with the signal handlers: only flags and what the last-resort
// restore needs, all usable from a handler.
volatile std::sig_atomic_t gPendingSignal = 0;
volatile std::sig_atomic_t gBreakChecking = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gTerminalActive = 0;
int gInFd = STDIN_FILENO;
int gOutFd = STDOUT_FILENO;
termios gSavedTermios{};
bool gHaveSavedTermios = false;
std::array<char, 256> gResetBytes{};
std::size_t gResetLength = 0;
// The request that gives the window back its size at the start, once the
// program has changed it; written by the emergency restore too.
std::array<char, 32> gSizeBytes{};
std::size_t gSizeLength = 0;
EmergencyCleanup gCleanup = nullptr;

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Puts the terminal back with async-signal-safe calls only: leave the
// alternate screen, plain colours, cursor on, then the saved line settings.
void EmergencyRestore() {
  if (!gTerminalActive) return;
  gTerminalActive = 0;
  if (gResetLength > 0) {
    ssize_t ignored = ::write(gOutFd, gResetBytes.data(), gResetLength);
    (void)ignored;
  }
  if (gSizeLength > 0) {
    ssize_t ignored = ::write(gOutFd, gSizeBytes.data(), gSizeLength);
    (void)ignored;
  }
  if (gHaveSavedTermios) ::tcsetattr(gInFd, TCSANOW, &gSavedTermios);
}

// Ctrl-C (only while break checking is on), SIGTERM, SIGHUP and SIGQUIT end
// the program at its next console call. A second request while the first is
// still pending means the program is not reaching the console (a long
// computation): restore the terminal and end at once.
void OnTerminationSignal(int sig) {
  if (sig == SIGINT && !gBreakChecking) return;
  if (gPendingSignal != 0) {
    if (gCleanup) gCleanup();
    EmergencyRestore();
    ::_exit(128 + sig);
  }
  gPendingSignal = sig;
}

void OnResize(int) { gResized = 1; }

void OnFatalSignal(int sig) {
  if (gCleanup) gCleanup();
  EmergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// exit() called past the destructor, e.g. from a library.
void RestoreAtExit() {
  if (gTerminalActive) {
    endwin();
    gTerminalActive = 0;
  }
}

void AppendResetCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  std::size_t n = std::strlen(cap);
  if (gResetLength + n > gResetBytes.size()) return;
  std::memcpy(gResetBytes.data() + gResetLength, cap, n);
  gResetLength += n;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

class CursesBackend final : public TerminalBackend {
 public:
  CursesBackend() = default;
  CursesBackend(const CursesBackend&) = delete;
  CursesBackend& operator=(const CursesBackend&) = delete;
  ~CursesBackend() override {
    Close();
    CloseFiles();
  }

  bool Open(int inFd, int outFd);

  void Present(const TextScreen& screen) override;
  bool KeyAvailable() override;
  void WaitForKey() override;
  BiosKey ReadKey() override;
  void Pause(int milliseconds) override;
  void Beep() override { beep(); }
  Adapter DetectAdapter() override;
  void SetBreakChecking(bool on) override { gBreakChecking = on ? 1 : 0; }
  int PendingInterrupt() override { return gPendingSignal; }
  void KeepFinalScreen() override { keepFinalScreen_ = true; }

 private:
  struct Style {
    attr_t attrs = A_NORMAL;
    short pair = 0;
  };

  void InstallSignalHandlers();
  void RestoreSignalHandlers();
  void BindExtraKeys();
  void Close();
  void CloseFiles();
  void PrintFinalScreen();
  void ThrowIfInterrupted();
  // Applies a pending resize; true when the terminal's size changed.
  bool TakeResize();
  // True while the terminal is smaller than the screen and the notice stands.
  bool TooSmall() const;
  // Asks a terminal that is too small to take the size the screen needs and
  // waits briefly for it to follow; once per size asked for.
  void AskForSize();
  void PutBackSize();
  void Redraw();
  void DrawScreen();
  void DrawNotice();
  void BuildStyles(VideoMode mode);
  short PairFor(int fg, int bg);
  void Drain();

  SCREEN* screen_ = nullptr;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int colors_ = 0;
  TextScreen last_;
  bool haveLast_ = false;
  std::uint64_t lastVersion_ = 0;
  bool needFull_ = true;
  bool noticeShown_ = false;
  bool keepFinalScreen_ = false;
  std::array<Style, 256> styles_{};
  std::optional<VideoMode> stylesMode_;
  std::map<std::pair<int, int>, short> pairs_;
  short nextPair_ = 1;
  std::deque<BiosKey> keys_;
  std::vector<std::pair<int, struct sigaction>> savedActions_;
  std::pair<int, int> askedSize_{0, 0};
  std::optional<std::pair<int, int>> startSize_;  // rows and columns before the first request
};

// The xterm window manipulation "resize the text area to rows x columns".
std::string SizeRequest(int rows, int columns) {
  return "\033[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

void CursesBackend::InstallSignalHandlers() {
  auto install = [this](int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    struct sigaction old {};
    if (sigaction(sig, &sa, &old) == 0) savedActions_.emplace_back(sig, old);
  };
  // No SA_RESTART: a signal must wake a blocked wait for a key.
  for (int sig : kTerminationSignals) install(sig, OnTerminationSignal, 0);
  install(SIGWINCH, OnResize, 0);
  for (int sig : kFatalSignals) install(sig, OnFatalSignal, SA_RESETHAND);
}

void CursesBackend::RestoreSignalHandlers() {
  for (auto& [sig, old] : savedActions_) sigaction(sig, &old, nullptr);
  savedActions_.clear();
}

void CursesBackend::BindExtraKeys() {
  const char* kf1 = tigetstr(const_cast<char*>("kf1"));
  const bool linuxConsole = kf1 != nullptr && kf1 != reinterpret_cast<char*>(-1) && IsLinuxConsoleF1(kf1);
  for (const ExtraKeySequence& seq : ExtraKeySequences()) {
    if (!BindsOn(seq, linuxConsole)) continue;
    std::string bytes(seq.Bytes);
    if (seq.Override) {
      define_key(bytes.c_str(), 0);
      define_key(bytes.c_str(), seq.Code);
    } else if (key_defined(bytes.c_str()) == 0) {
      define_key(bytes.c_str(), seq.Code);
    }
  }
}

bool CursesBackend::Open(int inFd, int outFd) {
  if (!isatty(inFd) || !isatty(outFd)) return false;
  if (!TerminalRefusal(outFd).empty()) return false;
  gInFd = inFd;
  gOutFd = outFd;
  in_ = inFd == STDIN_FILENO ? stdin : fdopen(dup(inFd), "r");
  out_ = outFd == STDOUT_FILENO ? stdout : fdopen(dup(outFd), "w");
  if (in_ == nullptr || out_ == nullptr) return false;
  std::setlocale(LC_ALL, "");
  // Box characters need UTF-8 output; a bare C locale would turn them into
  // escapes, so take the C.UTF-8 character set when none is configured.
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");

  gHaveSavedTermios = tcgetattr(inFd, &gSavedTermios) == 0;
  gPendingSignal = 0;
  gResized = 0;
  // Before curses starts, so that it leaves these signals to us.
  InstallSignalHandlers();
  screen_ = newterm(nullptr, out_, in_);
  if (screen_ == nullptr) {
    RestoreSignalHandlers();
    gInFd = STDIN_FILENO;
    gOutFd = STDOUT_FILENO;
    return false;
  }
  set_term(screen_);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  // A lone Esc is told from the start of a key sequence by a short pause.
  set_escdelay(25);
  // Ctrl-S and Ctrl-Q are keys here, not flow control, and Ctrl+\ is a key,
  // not the quit signal that would end the program without its question.
  // endwin and the emergency restore put the saved settings back.
  termios t{};
  if (tcgetattr(inFd, &t) == 0) {
    t.c_iflag &= static_cast<tcflag_t>(~IXON);
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(inFd, TCSANOW, &t);
    def_prog_mode();
  }
  if (has_colors()) {
    start_color();
    colors_ = COLORS;
  }
  BindExtraKeys();
  gResetLength = 0;
  gSizeLength = 0;
  for (const char* cap : {"rmcup", "sgr0", "cnorm", "rmkx"}) AppendResetCapability(cap);
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(RestoreAtExit);
    atExitRegistered = true;
  }
  gTerminalActive = 1;
  return true;
}

void CursesBackend::Close() {
  if (screen_ == nullptr) return;
  if (gTerminalActive) {
    curs_set(1);
    endwin();
    gTerminalActive = 0;
  }
  PutBackSize();
  delscreen(screen_);
  screen_ = nullptr;
  RestoreSignalHandlers();
  gBreakChecking = 0;
  gInFd = STDIN_FILENO;
  gOutFd = STDOUT_FILENO;
  if (keepFinalScreen_) PrintFinalScreen();
  CloseFiles();
}

void CursesBackend::CloseFiles() {
  if (in_ != nullptr && in_ != stdin) std::fclose(in_);
  if (out_ != nullptr && out_ != stdout) std::fclose(out_);
  in_ = nullptr;
  out_ = nullptr;
}

// The rows up to the cursor, in their colours, then the terminal's own
// colours again. Blanks on black at a row's end are left out.
void CursesBackend::PrintFinalScreen() {
  if (!haveLast_) return;
  int lastRow = last_.CursorY();
  if (last_.CursorX() == 0 && !last_.WrapPending()) --lastRow;
  std::string out;
  for (int y = 0; y <= lastRow; ++y) {
    int end = TextScreen::Columns;
    while (end > 0) {
      const Cell& c = last_.At(end - 1, y);
      if (c.Ch != ' ' || (c.Attr & 0xF0) != 0) break;
      --end;
    }
    int current = -1;
    for (int x = 0; x < end; ++x) {
      const Cell& c = last_.At(x, y);
      if (c.Attr != current) {
        out += AnsiSgr(StyleForAttribute(c.Attr, last_.Mode(), colors_));
        current = c.Attr;
      }
      out += Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&c.Ch), 1));
    }
    out += "\033[0m\n";
  }
  std::fwrite(out.data(), 1, out.size(), out_);
  std::fflush(out_);
}

void CursesBackend::ThrowIfInterrupted() {
  if (int sig = PendingInterrupt(); sig != 0) throw ProgramInterrupted(sig);
}

bool CursesBackend::TakeResize() {
  if (!gResized) return false;
  gResized = 0;
  winsize ws{};
  if (ioctl(gOutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resize_term(ws.ws_row, ws.ws_col);
  needFull_ = true;
  return true;
}

bool CursesBackend::TooSmall() const { return haveLast_ && (COLS < TextScreen::Columns || LINES < last_.Rows()); }

void CursesBackend::AskForSize() {
  const std::pair<int, int> wanted{std::max(LINES, last_.Rows()), std::max(COLS, TextScreen::Columns)};
  if (wanted == askedSize_) return;
  askedSize_ = wanted;
  if (!startSize_) startSize_ = std::pair<int, int>{LINES, COLS};
  const std::string request = SizeRequest(wanted.first, wanted.second);
  std::fflush(out_);
  if (::write(gOutFd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return;
  // From here on the exit puts the start size back; a terminal that ignores
  // the request ignores that too.
  const std::string back = SizeRequest(startSize_->first, startSize_->second);
  std::memcpy(gSizeBytes.data(), back.data(), std::min(back.size(), gSizeBytes.size()));
  gSizeLength = std::min(back.size(), gSizeBytes.size());
  // A terminal that honours it answers with a window-size change at once;
  // wait a moment for it (a signal to stop ends the wait).
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(400);
  while (!gResized && gPendingSignal == 0 && Clock::now() < deadline) poll(nullptr, 0, 10);
  TakeResize();
}

void CursesBackend::PutBackSize() {
  if (gSizeLength == 0 || !startSize_) return;
  // Only a window that has the size the program asked for is put back: one
  // the user has resized since stays as the user made it.
  if (std::pair<int, int>{LINES, COLS} == askedSize_ && askedSize_ != *startSize_) {
    ssize_t ignored = ::write(gOutFd, gSizeBytes.data(), gSizeLength);
    (void)ignored;
  }
  gSizeLength = 0;
}

void CursesBackend::Redraw() {
  if (!haveLast_) return;
  if (TooSmall()) AskForSize();
  if (TooSmall())
    DrawNotice();
  else
    DrawScreen();
}

void CursesBackend::Present(const TextScreen& screen) {
  // A text mode of another height leaves rows to clear and another notice.
  if (haveLast_ && screen.Rows() != last_.Rows()) needFull_ = true;
  const bool resized = TakeResize() || needFull_;
  if (!resized && haveLast_ && screen.Version() == lastVersion_) return;
  if (!haveLast_ || screen.Version() != lastVersion_) last_ = screen;
  haveLast_ = true;
  lastVersion_ = screen.Version();
  Redraw();
}

short CursesBackend::PairFor(int fg, int bg) {
  // Pair 0 is the terminal's start-up pair, light grey on black.
  if ((fg == COLOR_WHITE && bg == COLOR_BLACK) || colors_ < 8) return 0;
  auto [it, inserted] = pairs_.try_emplace({fg, bg}, 0);
  if (inserted) {
    if (nextPair_ < COLOR_PAIRS && init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg)) == OK)
      it->second = nextPair_++;
  }
  return it->second;
}

void CursesBackend::BuildStyles(VideoMode mode) {
  for (int a = 0; a < 256; ++a) {
    CellStyle s = StyleForAttribute(static_cast<std::uint8_t>(a), mode, colors_);
    Style& st = styles_[static_cast<std::size_t>(a)];
    st.attrs = A_NORMAL;
    if (s.Bold) st.attrs |= A_BOLD;
    if (s.Blink) st.attrs |= A_BLINK;
    if (s.Reverse) st.attrs |= A_REVERSE;
    st.pair = PairFor(s.Fg, s.Bg);
  }
  stylesMode_ = mode;
}

void CursesBackend::DrawScreen() {
  if (stylesMode_ != last_.Mode()) BuildStyles(last_.Mode());
  if (needFull_ || noticeShown_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  std::array<cchar_t, TextScreen::Columns> row{};
  for (int y = 0; y < last_.Rows(); ++y) {
    for (int x = 0; x < TextScreen::Columns; ++x) {
      const Cell& c = last_.At(x, y);
      const Style& st = styles_[c.Attr];
      char32_t u = Cp437ToUnicode(c.Ch);
      wchar_t text[2] = {static_cast<wchar_t>(u == 0 ? U' ' : u), L'\0'};
      setcchar(&row[static_cast<std::size_t>(x)], text, st.attrs, st.pair, nullptr);
    }
    mvadd_wchnstr(y, 0, row.data(), TextScreen::Columns);
  }
  if (last_.CursorVisible()) {
    move(last_.CursorY(), last_.CursorX());
    curs_set(1);
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
  needFull_ = false;
  // Keys still waiting when the notice gives way were typed while it stood
  // (during a pause or a computation that read no keys): they are dropped
  // too.
  if (noticeShown_) {
    Drain();
    keys_.clear();
  }
  noticeShown_ = false;
}

// Word-wrapped into the terminal's width and centred.
void CursesBackend::DrawNotice() {
  if (noticeShown_ && !needFull_) return;
  const std::string text = "ClassPlan needs a terminal of at least " + std::to_string(TextScreen::Columns) + " x " +
                           std::to_string(last_.Rows()) + " characters; this one is " + std::to_string(COLS) + " x " +
                           std::to_string(LINES) + ". Please enlarge the window (for example with resize -s " +
                           std::to_string(last_.Rows()) + " " + std::to_string(TextScreen::Columns) +
                           ", or from the terminal's menu).";
  const int width = COLS < 1 ? 1 : COLS;
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = text.find(' ', pos);
    if (next == std::string::npos) next = text.size();
    std::string word = text.substr(pos, next - pos);
    pos = next + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  werase(stdscr);
  clearok(curscr, TRUE);
  attrset(A_NORMAL);
  int top = (LINES - static_cast<int>(lines.size())) / 2;
  if (top < 0) top = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int left = (width - static_cast<int>(lines[i].size())) / 2;
    mvaddnstr(top + static_cast<int>(i), left < 0 ? 0 : left, lines[i].c_str(), width);
  }
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown_ = true;
  needFull_ = false;
}

void CursesBackend::Drain() {
  std::vector<TermInput> batch;
  wint_t ch = 0;
  for (;;) {
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) break;
    batch.push_back(TermInput{r == KEY_CODE_YES, static_cast<char32_t>(ch)});
  }
  for (const BiosKey& k : DecodeTermInput(batch)) keys_.push_back(k);
}

bool CursesBackend::KeyAvailable() {
  if (TakeResize()) Redraw();
  if (keys_.empty()) Drain();
  // While the notice hides the screen, a key would act on something the user
  // cannot see: it is taken and dropped. Ctrl-C is a signal and keeps its
  // meaning.
  if (TooSmall()) keys_.clear();
  return !keys_.empty();
}

void CursesBackend::WaitForKey() {
  for (;;) {
    ThrowIfInterrupted();
    if (KeyAvailable()) return;
    pollfd pfd{gInFd, POLLIN, 0};
    // The timeout only bounds a signal that slips in just before the wait.
    int r = poll(&pfd, 1, 100);
    if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (pfd.revents & POLLIN) == 0) {
      // The terminal went away without a hang-up signal.
      gPendingSignal = SIGHUP;
    }
  }
}

BiosKey CursesBackend::ReadKey() {
  WaitForKey();
  BiosKey k = keys_.front();
  keys_.pop_front();
  return k;
}

void CursesBackend::Pause(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (gPendingSignal != 0) return;
    if (TakeResize()) Redraw();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    poll(nullptr, 0, static_cast<int>(left < 100 ? left : 100));
  }
}

Adapter CursesBackend::DetectAdapter() {
  if (TakeResize()) Redraw();
  return AdapterForRows(LINES);
}

}  // namespace

std::unique_ptr<TerminalBackend> MakeTerminalBackendOn(int inFd, int outFd) {
  auto backend = std::make_unique<CursesBackend>();
  if (!backend->Open(inFd, outFd)) return nullptr;
  return backend;
}

std::unique_ptr<TerminalBackend> MakeTerminalBackend() { return MakeTerminalBackendOn(STDIN_FILENO, STDOUT_FILENO); }

void SetEmergencyCleanup(EmergencyCleanup cleanup) { gCleanup = cleanup; }
