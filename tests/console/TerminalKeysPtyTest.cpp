// The bytes a terminal sends, through curses and the decoder, on a
// pseudo-terminal of each kind: what the program's screens then receive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/TerminalBackend.h"

namespace {

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (slave_ >= 0) ::ioctl(slave_, TIOCSWINSZ, &ws);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Open() const { return slave_ >= 0; }
  int Slave() const { return slave_; }
  void Send(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote so far. Read now and then, so it cannot fill the pty.
  std::string Output() const {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  void Discard() const { (void)Output(); }

 private:
  int master_ = -1, slave_ = -1;
};

// The keys that `bytes`, sent in one write, give: read apart from what
// follows: they are taken before a marker key is sent.
std::vector<BiosKey> KeysOf(TerminalBackend& backend, const Pty& pty, std::string_view bytes) {
  pty.Send(bytes);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  backend.KeyAvailable();
  pty.Send("~");
  std::vector<BiosKey> keys;
  for (int i = 0; i < 20; ++i) {
    const BiosKey k = backend.ReadKey();
    if (k.Char == '~') break;
    keys.push_back(k);
  }
  pty.Discard();
  return keys;
}

struct ByteCase {
  std::string_view bytes;
  std::vector<BiosKey> keys;
};

// Forms every terminal here sends: the keypad in application mode (curses
// switches it on) with NumLock on, its cursor forms with NumLock off, Alt,
// Esc, CP437 characters, the controls that are keys and mouse reports.
std::vector<ByteCase> CommonCases() {
  return {
      {"\033Op", {{'0', 0x0B}}},
      {"\033Oq", {{'1', 0x02}}},
      {"\033Or", {{'2', 0x03}}},
      {"\033Os", {{'3', 0x04}}},
      {"\033Ot", {{'4', 0x05}}},
      {"\033Ou", {{'5', 0x06}}},
      {"\033Ov", {{'6', 0x07}}},
      {"\033Ow", {{'7', 0x08}}},
      {"\033Ox", {{'8', 0x09}}},
      {"\033Oy", {{'9', 0x0A}}},
      {"\033On", {{'.', 0x34}}},
      {"\033Oj", {{'*', 0x09}}},
      {"\033Ok", {{'+', 0x0D}}},
      {"\033Om", {{'-', 0x0C}}},
      {"\033Oo", {{'/', 0x35}}},
      {"\033OM", {Key::Enter}},
      {"7", {{'7', 0x08}}},
      {"*", {{'*', 0x09}}},
      {"\033[2~", {Key::Insert}},
      {"\033[3~", {Key::Del}},
      {"\033OH", {Key::Home}},
      {"\033[1~", {Key::Home}},
      {"\033OF", {Key::End}},
      {"\033[4~", {Key::End}},
      {"\033[5~", {Key::PgUp}},
      {"\033[6~", {Key::PgDn}},
      {"\033OA", {Key::Up}},
      {"\033OD", {Key::Left}},
      {"\033[B", {Key::Down}},
      {"\033[C", {Key::Right}},
      {"\033OE", {}},
      {"\033[E", {}},  // keypad 5 without NumLock
      {"\033x", {{0, 0x2D}}},
      {"\0332", {{0, 0x79}}},
      {"\033y", {{0, 0x15}}},
      {"\033\r", {{0, 0x1C}}},
      {"\033\033[D", {{0, 0x9B}}},
      {"\033\033Oq", {{0, 0x78}}},
      {"\033", {Key::Esc}},
      {"\033\033", {Key::Esc, Key::Esc}},
      {"\xc3\xa9", {{0x82, 0}}},
      {"\xc3\x9f", {{0xE1, 0}}},
      {"\x1c", {{28, 0x2B}}},
      {"\x1f", {{31, 0x0C}}},
      {"\033[M !!", {}},
      {"\033[<0;10;5M\033[<0;10;5m", {}},
  };
}

class KeyBytes : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyBytes, GiveTheirKeys) {
  Pty pty;
  ASSERT_TRUE(pty.Open());
  const char* term = GetParam();
  ::setenv("TERM", term, 1);
  auto backend = MakeTerminalBackendOn(pty.Slave(), pty.Slave());
  ASSERT_TRUE(backend) << term;
  pty.Discard();
  std::vector<ByteCase> cases = CommonCases();
  const bool linuxConsole = std::string_view(term) == "linux";
  if (linuxConsole) {
    for (ByteCase c : std::vector<ByteCase>{{"\033Ol", {{'+', 0x0D}}},
                                            {"\033OQ", {{'/', 0x35}}},
                                            {"\033OR", {{'*', 0x09}}},
                                            {"\033OS", {{'-', 0x0C}}},
                                            {"\033[G", {}},  // keypad 5, numeric mode, NumLock off
                                            {"\033[[B", {Key::F(2)}}})
      cases.push_back(c);
  } else {
    for (ByteCase c : std::vector<ByteCase>{{"\033OQ", {Key::F(2)}}, {"\033OS", {Key::F(4)}}}) cases.push_back(c);
  }
  for (const ByteCase& c : cases) {
    std::string shown;
    for (char ch : c.bytes) shown += ch == '\033' ? std::string("ESC") : std::string(1, ch);
    EXPECT_EQ(KeysOf(*backend, pty, c.bytes), c.keys) << term << ": " << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyBytes,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux", "rxvt-unicode"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// A terminal that cannot place the cursor, or one without a terminfo entry,
// is refused before anything is drawn, with a line that names it.
TEST(TerminalRefusal, NamesTheTermAndWhatIsNeeded) {
  const struct {
    const char* term;
    const char* says;
  } cases[] = {
      {"dumb", "TERM=dumb cannot place the cursor or clear the screen"},
      {"no-such-terminal-here", "TERM=no-such-terminal-here: no terminfo entry"},
      {"", "TERM is not set"},
  };
  Pty pty;
  ASSERT_TRUE(pty.Open());
  for (const auto& c : cases) {
    ::setenv("TERM", c.term, 1);
    const std::string refusal = TerminalRefusal(pty.Slave());
    EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    EXPECT_FALSE(MakeTerminalBackendOn(pty.Slave(), pty.Slave())) << c.term;
  }
  EXPECT_EQ(pty.Output(), "");
  ::setenv("TERM", "xterm-256color", 1);
  EXPECT_EQ(TerminalRefusal(pty.Slave()), "");
}

}  // namespace
