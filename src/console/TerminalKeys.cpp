#include "console/TerminalKeys.h"

#include <curses.h>

#include <array>

#include "base/Cp437.h"

namespace {

struct CodeKey {
  int code;
  BiosKey key;
};

const std::array kCodeKeys = {
    CodeKey{KEY_ENTER, Key::Enter},
    CodeKey{KEY_BACKSPACE, Key::Backspace},
    CodeKey{KEY_LEFT, Key::Left},
    CodeKey{KEY_RIGHT, Key::Right},
    CodeKey{KEY_UP, Key::Up},
    CodeKey{KEY_DOWN, Key::Down},
    CodeKey{KEY_HOME, Key::Home},
    CodeKey{KEY_END, Key::End},
    CodeKey{KEY_DC, Key::Del},
    CodeKey{KEY_IC, Key::Insert},
    CodeKey{KEY_PPAGE, Key::PgUp},
    CodeKey{KEY_NPAGE, Key::PgDn},
    CodeKey{KEY_SLEFT, Key::Left},
    CodeKey{KEY_SRIGHT, Key::Right},
    CodeKey{KEY_SHOME, Key::Home},
    CodeKey{KEY_SEND, Key::End},
    CodeKey{KEY_SDC, Key::Del},
    CodeKey{KEY_SIC, Key::Insert},
    // The keypad's corner keys as some terminals report them.
    CodeKey{KEY_A1, Key::Home},
    CodeKey{KEY_A3, Key::PgUp},
    CodeKey{KEY_C1, Key::End},
    CodeKey{KEY_C3, Key::PgDn},
    // Find and Select sit where Home and End are on a VT220 keypad; rxvt's
    // terminfo names tmux's Home and End so.
    CodeKey{KEY_FIND, Key::Home},
    CodeKey{KEY_SELECT, Key::End},
    CodeKey{KEY_BTAB, BiosKey{0, 0x0F}},  // Shift+Tab
    CodeKey{KeyCodeCtrlLeft, Key::CtrlLeft},
    CodeKey{KeyCodeCtrlRight, Key::CtrlRight},
};

constexpr KeyTerminals kLinux = KeyTerminals::LinuxConsole, kNotLinux = KeyTerminals::NotLinuxConsole;

constexpr ExtraKeySequence kExtraSequences[] = {
    {"\033[1;5D", KeyCodeCtrlLeft, true},
    {"\033[1;5C", KeyCodeCtrlRight, true},
    {"\033[5D", KeyCodeCtrlLeft, true},
    {"\033[5C", KeyCodeCtrlRight, true},
    {"\033Od", KeyCodeCtrlLeft, true},
    {"\033Oc", KeyCodeCtrlRight, true},
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1), false, kNotLinux},
    {"\033OQ", KEY_F(2), false, kNotLinux},
    {"\033OR", KEY_F(3), false, kNotLinux},
    {"\033OS", KEY_F(4), false, kNotLinux},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)},
    {"\033OM", KEY_ENTER},
    // The numeric keypad in application mode (curses switches it on), as
    // xterm, rxvt, tmux, screen and the Linux console send it.
    {"\033Op", KeypadKeyCode('0'), true},
    {"\033Oq", KeypadKeyCode('1'), true},
    {"\033Or", KeypadKeyCode('2'), true},
    {"\033Os", KeypadKeyCode('3'), true},
    {"\033Ot", KeypadKeyCode('4'), true},
    {"\033Ou", KeypadKeyCode('5'), true},
    {"\033Ov", KeypadKeyCode('6'), true},
    {"\033Ow", KeypadKeyCode('7'), true},
    {"\033Ox", KeypadKeyCode('8'), true},
    {"\033Oy", KeypadKeyCode('9'), true},
    {"\033On", KeypadKeyCode('.'), true},
    {"\033Oj", KeypadKeyCode('*'), true},
    {"\033Ok", KeypadKeyCode('+'), true},
    {"\033Om", KeypadKeyCode('-'), true},
    {"\033Oo", KeypadKeyCode('/'), true},
    {"\033OX", KeypadKeyCode('='), true},
    {"\033Ol", KeypadKeyCode(','), true, kNotLinux},
    {"\033Ol", KeypadKeyCode('+'), true, kLinux},
    {"\033OQ", KeypadKeyCode('/'), true, kLinux},
    {"\033OR", KeypadKeyCode('*'), true, kLinux},
    {"\033OS", KeypadKeyCode('-'), true, kLinux},
};

// Ends a sequence that began with "ESC [". Digits and ';' lie below 0x40, so in "ESC [ 1 ; 5 D"
// the scan passes "1;5" and stops at 'D' (0x44).
bool IsFinalByte(char32_t c) { return c >= 0x40 && c <= 0x7E; }

// Key codes and characters share the Value field, so the flag must be tested before the number
// means a character.
bool IsChar(const TermInput& in, char32_t c) { return !in.IsKeyCode && in.Value == c; }

// Scan codes of the extended keys pressed with Alt, as the PC keyboard gives
// them.
struct AltScan {
  std::uint8_t plain, alt;
};
constexpr AltScan kAltScans[] = {
    {0x48, 0x98}, {0x50, 0xA0}, {0x4B, 0x9B}, {0x4D, 0x9D}, {0x47, 0x97}, {0x4F, 0x9F},
    {0x49, 0x99}, {0x51, 0xA1}, {0x52, 0xA2}, {0x53, 0xA3}, {0x85, 0x8B}, {0x86, 0x8C},
};

// How many units after position `from` a mouse report's remainder takes, once
// curses has taken its start ("ESC [ M" or "ESC [ <"): the SGR form's
// parameters up to its final 'M' or 'm', or the X10 form's three bytes.
std::size_t MouseReportLength(std::span<const TermInput> batch, std::size_t from) {
  std::size_t j = from;
  while (j < batch.size() && !batch[j].IsKeyCode &&
         ((batch[j].Value >= '0' && batch[j].Value <= '9') || batch[j].Value == ';'))
    ++j;
  if (j > from && j < batch.size() && (IsChar(batch[j], 'M') || IsChar(batch[j], 'm'))) return j + 1 - from;
  return std::min<std::size_t>(3, batch.size() - from);
}

std::optional<BiosKey> KeyOf(const TermInput& in) {
  return in.IsKeyCode ? BiosKeyForCursesCode(static_cast<int>(in.Value)) : BiosKeyForCharacter(in.Value);
}

}  // namespace

std::optional<BiosKey> BiosKeyForCursesCode(int code) {
  // KEY_F(n) is KEY_F0 + n, so the difference is the number of the function key, 1 to 12.
  if (code >= KEY_F(1) && code <= KEY_F(12)) return Key::F(code - KEY_F0);
  // The base itself is excluded. 0x312B gives '+' (0x2B), the same pair as a '+' typed as a
  // character.
  if (code > KeyCodeKeypadBase && code < KeyCodeKeypadBase + 128)
    return KeyForChar(static_cast<char>(code - KeyCodeKeypadBase));
  for (const CodeKey& ck : kCodeKeys)
    if (ck.code == code) return ck.key;
  return std::nullopt;
}

std::optional<BiosKey> BiosKeyForCharacter(char32_t ch) {
  switch (ch) {
    case 13:
    case 10: return Key::Enter;
    case 27: return Key::Esc;
    case 8:
    case 127: return Key::Backspace;
    case 9: return Key::Tab;
    // Ctrl+\, Ctrl+], Ctrl+^ and Ctrl+_ with the scan codes of their keys.
    case 28: return BiosKey{28, 0x2B};
    case 29: return BiosKey{29, 0x1B};
    case 30: return BiosKey{30, 0x07};
    case 31: return BiosKey{31, 0x0C};
    default: break;
  }
  // Ctrl+letter gives the control code with the letter's scan code.
  if (ch >= 1 && ch <= 26)
    return BiosKey{static_cast<std::uint8_t>(ch), KeyForChar(static_cast<char>('a' + ch - 1)).Scan};
  if (ch >= 32 && ch < 127) return KeyForChar(static_cast<char>(ch));
  if (ch >= 128) {
    std::uint8_t c = UnicodeToCp437(ch);
    if (c >= 128) return BiosKey{c, 0};
  }
  return std::nullopt;
}

// Character 0 marks an extended key, which is looked up by scan code; other keys are chosen by
// character. An extended key without an Alt code, such as Shift+Tab, gives the pair 0, 0.
BiosKey AltKey(BiosKey key) {
  if (key.Char == 0) {
    // F1 goes from 0x3B to 0x68 and F10 from 0x44 to 0x71.
    if (key.Scan >= 0x3B && key.Scan <= 0x44) return BiosKey{0, static_cast<std::uint8_t>(key.Scan + 0x2D)};  // F1..F10
    for (const AltScan& a : kAltScans)
      if (a.plain == key.Scan) return BiosKey{0, a.alt};
    return BiosKey{0, 0};
  }
  const char c = static_cast<char>(key.Char);
  // '1' gives 0x78 and '9' gives 0x80; '0' follows them with 0x81, as on the keyboard's top row.
  if (c >= '1' && c <= '9') return BiosKey{0, static_cast<std::uint8_t>(0x78 + (c - '1'))};
  switch (c) {
    case '0': return BiosKey{0, 0x81};
    case '-': return BiosKey{0, 0x82};
    case '=': return BiosKey{0, 0x83};
    case 9: return BiosKey{0, 0xA5};
    default: break;
  }
  // Letters and the remaining keys keep their own scan code and lose the character.
  return BiosKey{0, key.Scan};
}

std::vector<BiosKey> DecodeTermInput(std::span<const TermInput> batch) {
  std::vector<BiosKey> keys;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const TermInput& in = batch[i];
    if (in.IsKeyCode) {
      if (in.Value == static_cast<char32_t>(KEY_MOUSE)) {
        i += MouseReportLength(batch, i + 1);
        continue;
      }
      if (auto k = BiosKeyForCursesCode(static_cast<int>(in.Value))) keys.push_back(*k);
      continue;
    }
    const bool escFollowed = in.Value == 27 && i + 1 < batch.size();
    if (escFollowed && (IsChar(batch[i + 1], '[') || IsChar(batch[i + 1], 'O'))) {
      // Skip parameters and intermediates up to the final byte. After "ESC O"
      // the next character is already the final one.
      const bool csi = IsChar(batch[i + 1], '[');
      std::size_t j = i + 2;
      if (csi)
        while (j < batch.size() && !batch[j].IsKeyCode && !IsFinalByte(batch[j].Value)) ++j;
      // "ESC [ M" without parameters is an X10 mouse report: three bytes follow.
      if (csi && j == i + 2 && j < batch.size() && IsChar(batch[j], 'M'))
        j += std::min<std::size_t>(3, batch.size() - j - 1);
      i = j;
      continue;
    }
    if (escFollowed && !IsChar(batch[i + 1], 27)) {
      if (auto k = KeyOf(batch[i + 1])) {
        keys.push_back(AltKey(*k));
        ++i;
        continue;
      }
    }
    if (auto k = BiosKeyForCharacter(in.Value)) keys.push_back(*k);
  }
  return keys;
}

std::span<const ExtraKeySequence> ExtraKeySequences() { return kExtraSequences; }

// For "ESC O Q", true selects the keypad's '/' and false selects F2.
bool BindsOn(const ExtraKeySequence& seq, bool linuxConsole) {
  switch (seq.Terminals) {
    case KeyTerminals::All: return true;
    case KeyTerminals::LinuxConsole: return linuxConsole;
    case KeyTerminals::NotLinuxConsole: return !linuxConsole;
  }
  return true;
}

// The whole string must match, so an empty one does not count as the Linux console.
bool IsLinuxConsoleF1(std::string_view kf1) { return kf1 == "\033[[A"; }
