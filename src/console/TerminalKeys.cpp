#include "console/TerminalKeys.h"

#include <curses.h>

#include <array>

#include "console/Cp437.h"

namespace {

struct CodeKey {
  int code;
  BiosKey key;
};

const std::array kCodeKeys = {
    CodeKey{KEY_ENTER, Key::Enter},      CodeKey{KEY_BACKSPACE, Key::Backspace},
    CodeKey{KEY_LEFT, Key::Left},        CodeKey{KEY_RIGHT, Key::Right},
    CodeKey{KEY_UP, Key::Up},            CodeKey{KEY_DOWN, Key::Down},
    CodeKey{KEY_HOME, Key::Home},        CodeKey{KEY_END, Key::End},
    CodeKey{KEY_DC, Key::Del},           CodeKey{KEY_IC, Key::Insert},
    CodeKey{KEY_PPAGE, Key::PgUp},       CodeKey{KEY_NPAGE, Key::PgDn},
    CodeKey{KEY_SLEFT, Key::Left},       CodeKey{KEY_SRIGHT, Key::Right},
    CodeKey{KEY_SHOME, Key::Home},       CodeKey{KEY_SEND, Key::End},
    CodeKey{KEY_SDC, Key::Del},          CodeKey{KEY_SIC, Key::Insert},
    // The keypad's corner keys as some terminals report them.
    CodeKey{KEY_A1, Key::Home},          CodeKey{KEY_A3, Key::PgUp},
    CodeKey{KEY_C1, Key::End},           CodeKey{KEY_C3, Key::PgDn},
    // Find and Select sit where Home and End are on a VT220 keypad; rxvt's
    // terminfo names tmux's Home and End so.
    CodeKey{KEY_FIND, Key::Home},        CodeKey{KEY_SELECT, Key::End},
    CodeKey{KEY_BTAB, BiosKey{0, 0x0F}},  // Shift+Tab
    CodeKey{KeyCodeCtrlLeft, Key::CtrlLeft},
    CodeKey{KeyCodeCtrlRight, Key::CtrlRight},
};

constexpr ExtraKeySequence kExtraSequences[] = {
    {"\033[1;5D", KeyCodeCtrlLeft, true},  {"\033[1;5C", KeyCodeCtrlRight, true},
    {"\033[5D", KeyCodeCtrlLeft, true},    {"\033[5C", KeyCodeCtrlRight, true},
    {"\033Od", KeyCodeCtrlLeft, true},     {"\033Oc", KeyCodeCtrlRight, true},
    {"\033[A", KEY_UP},                    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},                 {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},                    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},                 {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},                  {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},                  {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},                 {"\033[4~", KEY_END},
    {"\033[7~", KEY_HOME},                 {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},                   {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},                {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},                  {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},                  {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},                {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},                {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},                {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},                {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},                {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)},               {"\033[24~", KEY_F(12)},
    {"\033OM", KEY_ENTER},
};

bool IsFinalByte(char32_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::optional<BiosKey> BiosKeyForCursesCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12)) return Key::F(code - KEY_F0);
  for (const CodeKey& ck : kCodeKeys)
    if (ck.code == code) return ck.key;
  return std::nullopt;
}

std::optional<BiosKey> BiosKeyForCharacter(char32_t ch) {
  switch (ch) {
    case 13:
    case 10:
      return Key::Enter;
    case 27:
      return Key::Esc;
    case 8:
    case 127:
      return Key::Backspace;
    case 9:
      return Key::Tab;
    default:
      break;
  }
  // Ctrl+letter gives the control code with the letter's scan code.
  if (ch >= 1 && ch <= 26) return BiosKey{static_cast<std::uint8_t>(ch), KeyForChar(static_cast<char>('a' + ch - 1)).Scan};
  if (ch >= 32 && ch < 127) return KeyForChar(static_cast<char>(ch));
  if (ch >= 128) {
    std::uint8_t c = UnicodeToCp437(ch);
    if (c >= 128) return BiosKey{c, 0};
  }
  return std::nullopt;
}

std::vector<BiosKey> DecodeTermInput(std::span<const TermInput> batch) {
  std::vector<BiosKey> keys;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const TermInput& in = batch[i];
    if (in.IsKeyCode) {
      if (auto k = BiosKeyForCursesCode(static_cast<int>(in.Value))) keys.push_back(*k);
      continue;
    }
    const bool introducer = in.Value == 27 && i + 1 < batch.size() && !batch[i + 1].IsKeyCode &&
                            (batch[i + 1].Value == '[' || batch[i + 1].Value == 'O');
    if (introducer) {
      // Skip parameters and intermediates up to the final byte. After "ESC O"
      // the next character is already the final one.
      std::size_t j = i + 2;
      if (batch[i + 1].Value == '[')
        while (j < batch.size() && !batch[j].IsKeyCode && !IsFinalByte(batch[j].Value)) ++j;
      i = j;
      continue;
    }
    if (auto k = BiosKeyForCharacter(in.Value)) keys.push_back(*k);
  }
  return keys;
}

std::span<const ExtraKeySequence> ExtraKeySequences() { return kExtraSequences; }
