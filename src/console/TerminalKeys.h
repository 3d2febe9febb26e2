#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/Keys.h"

// Turning what the terminal delivers into BIOS key pairs, kept apart from
// curses itself so that it can be tested as a table.

// Key codes of our own for keys that terminfo often lacks; they are bound to
// the sequences of ExtraKeySequences with define_key. Far above the codes
// curses hands out for the extended terminfo capabilities.
inline constexpr int KeyCodeCtrlLeft = 0x3001;
inline constexpr int KeyCodeCtrlRight = 0x3002;
// A key of the numeric keypad in application mode, which sends a sequence
// of its own instead of its character: the code is this base plus the
// character the key is printed with.
inline constexpr int KeyCodeKeypadBase = 0x3100;
inline constexpr int KeypadKeyCode(char c) { return KeyCodeKeypadBase + static_cast<unsigned char>(c); }

// One unit of terminal input as wget_wch gives it: a curses key code
// (KEY_LEFT, KEY_F(1), ...) or a character.
struct TermInput {
  bool IsKeyCode = false;
  char32_t Value = 0;
  friend bool operator==(const TermInput&, const TermInput&) = default;
};

// The BIOS key of a curses key code; nothing for codes without one.
std::optional<BiosKey> BiosKeyForCursesCode(int code);
// The BIOS key of a typed character: printable characters (Unicode mapped to
// CP437 where it has the character), Enter, Esc, Backspace, Tab and the
// Ctrl+key controls 1 to 31; nothing for the rest.
std::optional<BiosKey> BiosKeyForCharacter(char32_t ch);
// The key pressed with Alt: an extended key (character 0) with the scan code
// the PC gives it, so that menus, questions and fields ignore it.
BiosKey AltKey(BiosKey key);

// Decodes input that arrived together.
// - An Esc followed at once by '[' or 'O' starts an escape sequence that
//   curses did not recognise: it is dropped as a whole rather than delivered
//   as Esc, '[' and letters.
// - An Esc followed at once by another key is that key with Alt (or Meta),
//   which terminals send so: an extended key with character 0.
// - An Esc at the end of the batch, or before another Esc, is a key of its own.
// - Mouse reports (X10 and SGR forms) are dropped whole.
std::vector<BiosKey> DecodeTermInput(std::span<const TermInput> batch);

// Sequences sent by common terminals (xterm, tmux, screen, rxvt, the Linux
// console) for the keys we deliver, bound in addition to the terminal's own
// terminfo entry: a program under tmux with TERM=xterm-256color, for one,
// gets tmux's Home and End, not xterm's.
enum class KeyTerminals : std::uint8_t {
  All,
  // The Linux console, whose keypad sends "ESC O Q/R/S" for '/', '*' and '-'
  // in application mode; elsewhere those are F2 to F4.
  LinuxConsole,
  NotLinuxConsole,
};
struct ExtraKeySequence {
  std::string_view Bytes;
  int Code;
  // Bound even when the terminfo entry gives the sequence a code of its own
  // (the Ctrl+arrow sequences, which terminfo names with extended codes, and
  // the keypad, which xterm's entry names as corner keys).
  bool Override = false;
  KeyTerminals Terminals = KeyTerminals::All;
};
std::span<const ExtraKeySequence> ExtraKeySequences();
// Whether a sequence is bound on a terminal of this kind.
bool BindsOn(const ExtraKeySequence& seq, bool linuxConsole);
// The Linux console is known by its F1 key, "ESC [ [ A".
bool IsLinuxConsoleF1(std::string_view kf1);
