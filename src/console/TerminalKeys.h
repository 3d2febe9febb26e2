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
// Ctrl+letter controls; nothing for the rest.
std::optional<BiosKey> BiosKeyForCharacter(char32_t ch);

// Decodes input that arrived together. An Esc followed at once by '[' or 'O'
// starts an escape sequence that curses did not recognise: it is dropped as a
// whole rather than delivered as Esc, '[' and letters. An Esc at the end of
// the batch is a key of its own.
std::vector<BiosKey> DecodeTermInput(std::span<const TermInput> batch);

// Sequences sent by common terminals (xterm, tmux, screen, rxvt) for the keys
// we deliver, bound in addition to the terminal's own terminfo entry: a
// program under tmux with TERM=xterm-256color, for one, gets tmux's Home and
// End, not xterm's.
struct ExtraKeySequence {
  std::string_view Bytes;
  int Code;
  // Bound even when the terminfo entry gives the sequence a code of its own
  // (the Ctrl+arrow sequences, which terminfo names with extended codes).
  bool Override = false;
};
std::span<const ExtraKeySequence> ExtraKeySequences();
