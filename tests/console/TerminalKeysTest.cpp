/*
 * Feeds tables of input to the functions that turn terminal input into BiosKey values and text
 * attributes into terminal colours, with no terminal opened. A key passes through up to three
 * steps: an escape sequence is bound to a code, a code or character is mapped to a BiosKey, and a
 * batch of mixed codes and characters is decoded to a list of keys. The last two tests check the
 * adapter chosen by row count and the style and escape string for an attribute.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/TerminalBackend.h"
#include "console/TerminalKeys.h"
#include "console/TerminalPalette.h"

namespace {

// F1 to F10 have consecutive scan codes, so KEY_F(10) is 0x3B + 9 = 0x44, but F11 and F12 jump to
// 0x85 and 0x86: one offset cannot serve all twelve.
TEST(TerminalKeys, CursesCodesGiveBiosPairs) {
  const struct {
    int code;
    BiosKey key;
  } cases[] = {
      {KEY_ENTER, Key::Enter},
      {KEY_BACKSPACE, Key::Backspace},
      {KEY_LEFT, Key::Left},
      {KEY_RIGHT, Key::Right},
      {KEY_UP, Key::Up},
      {KEY_DOWN, Key::Down},
      {KEY_HOME, Key::Home},
      {KEY_END, Key::End},
      {KEY_DC, Key::Del},
      {KEY_IC, Key::Insert},
      {KEY_PPAGE, Key::PgUp},
      {KEY_NPAGE, Key::PgDn},
      {KEY_FIND, Key::Home},
      {KEY_SELECT, Key::End},
      {KEY_F(1), BiosKey{0, 0x3B}},
      {KEY_F(10), BiosKey{0, 0x44}},
      {KEY_F(11), BiosKey{0, 0x85}},
      {KEY_F(12), BiosKey{0, 0x86}},
      {KeyCodeCtrlLeft, Key::CtrlLeft},
      {KeyCodeCtrlRight, Key::CtrlRight},
  };
  for (const auto& c : cases) {
    auto k = BiosKeyForCursesCode(c.code);
    ASSERT_TRUE(k.has_value()) << c.code;
    EXPECT_EQ(*k, c.key) << c.code;
  }
  for (int other : {KEY_RESIZE, KEY_MOUSE, KEY_F(13), KEY_B2}) EXPECT_FALSE(BiosKeyForCursesCode(other)) << other;
}

// The pair is the character with the scan code of its PC key. Enter is accepted as 13 or 10 and
// Backspace as 127 or 8, as terminals differ in what they send. A character beyond ASCII becomes
// its CP437 byte with scan code 0, so é gives 0x82, not its Unicode value 0xE9.
TEST(TerminalKeys, CharactersGiveBiosPairs) {
  const struct {
    char32_t ch;
    BiosKey key;
  } cases[] = {
      {U'a', {'a', 0x1E}},   {U'Z', {'Z', 0x2C}}, {U'0', {'0', 0x0B}}, {U'*', {'*', 0x09}},
      {U' ', {' ', 0x39}},   {13, Key::Enter},    {10, Key::Enter},    {27, Key::Esc},
      {127, Key::Backspace}, {8, Key::Backspace}, {9, Key::Tab},       {3, {3, 0x2E}},  // Ctrl+C
      {U'é', {0x82, 0}},     {U'½', {0xAB, 0}},   {U'─', {0xC4, 0}},   {U'ß', {0xE1, 0}},
      {28, {28, 0x2B}},      {31, {31, 0x0C}},  // Ctrl+\ and Ctrl+_ are keys
  };
  for (const auto& c : cases) {
    auto k = BiosKeyForCharacter(c.ch);
    ASSERT_TRUE(k.has_value()) << static_cast<unsigned>(c.ch);
    EXPECT_EQ(*k, c.key) << static_cast<unsigned>(c.ch);
  }
  // Nothing for a character CP437 lacks or a control without a key.
  for (char32_t other : {U'€', U'\u4e2d', char32_t{0}}) EXPECT_FALSE(BiosKeyForCharacter(other));
}

// Makes a batch of plain characters: the flag false marks a character, where true would mark a
// curses key code.
std::vector<TermInput> Chars(std::u32string_view s) {
  std::vector<TermInput> in;
  for (char32_t c : s) in.push_back({false, c});
  return in;
}

// The decoder gets a whole batch at once, which is how it tells a lone Esc from the start of a
// sequence. In ESC [1;2Ax the letter A ends the sequence, so x is left as a key. A sequence cut
// off by the end of the batch gives nothing, not Esc and a bracket.
TEST(TerminalKeys, BatchDecodingDropsUnknownSequences) {
  const struct {
    // Esc and a following hex digit are written as two literals, since \x1b1 in one literal would
    // be read as a single character, 0x1B1.
    std::vector<TermInput> batch;
    std::vector<BiosKey> keys;
  } cases[] = {
      {Chars(U"\x1b"), {Key::Esc}},           // a lone Esc is a key at once
      {Chars(U"\x1b[99~"), {}},               // unknown CSI sequence: dropped whole
      {Chars(U"\x1b[1;2Ax"), {{'x', 0x2D}}},  // the key after it survives
      {Chars(U"\x1bOx1"), {{'1', 0x02}}},     // unknown SS3 sequence
      {Chars(U"\x1b"
             U"1"),
       {{0, 0x78}}},  // Esc with a key is Alt+key
      {Chars(U"ab\r"), {{'a', 0x1E}, {'b', 0x30}, Key::Enter}},
      {{{true, KEY_LEFT}, {false, 27}}, {Key::Left, Key::Esc}},
      {{{true, KEY_RESIZE}, {false, U'5'}}, {{'5', 0x06}}},  // resizes are no keys
      {Chars(U"\x1b["), {}},                                 // cut-off sequence
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTermInput(c.batch), c.keys);
}

// Alt (or Meta) arrives as Esc before the key: an extended key with
// character 0 and the PC's scan code, which no menu, question or field takes.
TEST(TerminalKeys, AltFormsLoneEscAndMouseReports) {
  const TermInput esc{false, 27};
  const struct {
    const char* name;
    // An Esc pairs with the next input only if that is a key other than Esc: Esc, Esc, x gives Esc
    // and Alt+x, and Esc before a resize stays Esc. An X10 mouse report has three bytes after its
    // start, so the a behind them is text; an SGR report runs up to M or m. The same holds when
    // curses has already turned the start into KEY_MOUSE.
    std::vector<TermInput> batch;
    std::vector<BiosKey> keys;
  } cases[] = {
      {"Alt+x", Chars(U"\x1bx"), {{0, 0x2D}}},
      {"Alt+Y", Chars(U"\x1bY"), {{0, 0x15}}},
      {"Alt+2",
       Chars(U"\x1b"
             U"2"),
       {{0, 0x79}}},
      {"Alt+0",
       Chars(U"\x1b"
             U"0"),
       {{0, 0x81}}},
      {"Alt+-", Chars(U"\x1b-"), {{0, 0x82}}},
      {"Alt+*", Chars(U"\x1b*"), {{0, 0x09}}},
      {"Alt+Enter", Chars(U"\x1b\r"), {{0, 0x1C}}},
      {"Alt+Backspace", Chars(U"\x1b\x7f"), {{0, 0x0E}}},
      {"Alt+Tab", Chars(U"\x1b\t"), {{0, 0xA5}}},
      {"Alt+é", Chars(U"\x1bé"), {{0, 0}}},
      {"Alt+Left", {esc, {true, KEY_LEFT}}, {{0, 0x9B}}},
      {"Alt+Home", {esc, {true, KEY_HOME}}, {{0, 0x97}}},
      {"Alt+Del", {esc, {true, KEY_DC}}, {{0, 0xA3}}},
      {"Alt+F1", {esc, {true, KEY_F(1)}}, {{0, 0x68}}},
      {"Alt+F12", {esc, {true, KEY_F(12)}}, {{0, 0x8C}}},
      {"Alt+keypad 7", {esc, {true, KeypadKeyCode('7')}}, {{0, 0x7E}}},
      {"Alt keys in a row", Chars(U"\x1bx\x1by"), {{0, 0x2D}, {0, 0x15}}},
      {"text after Alt+key", Chars(U"\x1bxab"), {{0, 0x2D}, {'a', 0x1E}, {'b', 0x30}}},
      {"lone Esc", Chars(U"\x1b"), {Key::Esc}},
      {"Esc, Esc", Chars(U"\x1b\x1b"), {Key::Esc, Key::Esc}},
      {"Esc, then Alt+x", Chars(U"\x1b\x1bx"), {Key::Esc, {0, 0x2D}}},
      {"Esc after a key", Chars(U"a\x1b"), {{'a', 0x1E}, Key::Esc}},
      {"Esc before a resize", {esc, {true, KEY_RESIZE}}, {Key::Esc}},
      {"X10 mouse report", Chars(U"\x1b[M !!a"), {{'a', 0x1E}}},
      {"X10 mouse report cut off", Chars(U"\x1b[M !"), {}},
      {"SGR mouse press and release", Chars(U"\x1b[<0;10;5M\x1b[<0;10;5ma"), {{'a', 0x1E}}},
      {"mouse report after curses took its start (X10)",
       {{true, KEY_MOUSE}, {false, ' '}, {false, '!'}, {false, '!'}, {false, 'a'}},
       {{'a', 0x1E}}},
      {"mouse report after curses took its start (SGR)",
       {{true, KEY_MOUSE}, {false, '0'}, {false, ';'}, {false, '9'}, {false, 'M'}, {false, 'b'}},
       {{'b', 0x30}}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTermInput(c.batch), c.keys) << c.name;
}

// The same bytes can mean different keys: ESC O Q is the keypad slash on the Linux console but F2
// elsewhere, so each row names the kind of terminal it is for.
TEST(TerminalKeys, KeypadSequencesGiveTheirCharacters) {
  // The main keys' scan codes: a keypad digit types and does nothing else.
  const struct {
    std::string_view bytes;
    bool linuxConsole;
    BiosKey key;
  } cases[] = {
      {"\033Op", false, {'0', 0x0B}}, {"\033Oq", false, {'1', 0x02}}, {"\033Ou", false, {'5', 0x06}},
      {"\033Oy", false, {'9', 0x0A}}, {"\033On", false, {'.', 0x34}}, {"\033Oj", false, {'*', 0x09}},
      {"\033Ok", false, {'+', 0x0D}}, {"\033Om", false, {'-', 0x0C}}, {"\033Oo", false, {'/', 0x35}},
      {"\033OM", false, Key::Enter},  {"\033OQ", false, Key::F(2)},   {"\033OS", false, Key::F(4)},
      {"\033Ol", false, {',', 0x33}}, {"\033Ol", true, {'+', 0x0D}},  {"\033OQ", true, {'/', 0x35}},
      {"\033OR", true, {'*', 0x09}},  {"\033OS", true, {'-', 0x0C}},  {"\033Ow", true, {'7', 0x08}},
  };
  for (const auto& c : cases) {
    // Counts the entries that apply to this kind of terminal. Exactly one must: none means an
    // unbound key, two a conflict over the same bytes.
    int bound = 0;
    for (const ExtraKeySequence& seq : ExtraKeySequences()) {
      if (seq.Bytes != c.bytes || !BindsOn(seq, c.linuxConsole)) continue;
      ++bound;
      // substr(1) leaves out the Esc, so that a failure message does not send a live escape
      // sequence to the terminal.
      EXPECT_EQ(BiosKeyForCursesCode(seq.Code), c.key) << c.bytes.substr(1) << (c.linuxConsole ? " linux" : "");
    }
    EXPECT_EQ(bound, 1) << c.bytes.substr(1) << (c.linuxConsole ? " linux" : "");
  }
  EXPECT_TRUE(IsLinuxConsoleF1("\033[[A"));
  EXPECT_FALSE(IsLinuxConsoleF1("\033OP"));
}

TEST(TerminalKeys, ExtraSequencesDecodeToTheirKeys) {
  const struct {
    std::string_view bytes;
    BiosKey key;
  } cases[] = {
      {"\033[1;5D", Key::CtrlLeft}, {"\033[1;5C", Key::CtrlRight}, {"\033Od", Key::CtrlLeft}, {"\033[1~", Key::Home},
      {"\033[4~", Key::End},        {"\033OH", Key::Home},         {"\033[F", Key::End},      {"\033[3~", Key::Del},
      {"\033[2~", Key::Insert},     {"\033[5~", Key::PgUp},        {"\033[6~", Key::PgDn},    {"\033OP", Key::F(1)},
      {"\033[15~", Key::F(5)},      {"\033[24~", Key::F(12)},      {"\033[A", Key::Up},
  };
  for (const auto& c : cases) {
    bool found = false;
    for (const ExtraKeySequence& seq : ExtraKeySequences()) {
      if (seq.Bytes != c.bytes) continue;
      found = true;
      EXPECT_EQ(BiosKeyForCursesCode(seq.Code), c.key) << c.bytes.substr(1);
    }
    // Without this check a sequence absent from the table would pass, since the loop would compare
    // nothing.
    EXPECT_TRUE(found) << c.bytes.substr(1);
  }
  // Every sequence has a key.
  for (const ExtraKeySequence& seq : ExtraKeySequences())
    EXPECT_TRUE(BiosKeyForCursesCode(seq.Code)) << seq.Bytes.substr(1);
}

// Both sides of each limit are tested: 42 and 43 rows, 49 and 50. Fewer than 25 rows still give
// Mcga.
TEST(TerminalAdapter, RowsDecideTheAdapter) {
  const struct {
    int rows;
    Adapter adapter;
  } cases[] = {{24, Adapter::Mcga}, {25, Adapter::Mcga}, {42, Adapter::Mcga}, {43, Adapter::Ega},
               {49, Adapter::Ega},  {50, Adapter::Vga},  {60, Adapter::Vga}};
  for (const auto& c : cases) EXPECT_EQ(AdapterForRows(c.rows), c.adapter) << c.rows;
}

// The low four bits of an attribute are the foreground, the next three the background and the top
// bit blink. PC and ANSI numbering swap red and blue, so 0x1E, foreground 14 on background 1,
// becomes 11 on 4. With 8 colours, 14 is cut to 6, which becomes 3, and bold stands in for the
// bright bit.
TEST(TerminalPalette, AttributesOnTerminalsOfEachKind) {
  constexpr VideoMode Color = VideoMode::Color80x25, Bw = VideoMode::Bw80x25;
  const struct {
    std::uint8_t attr;
    VideoMode mode;
    int colors;
    CellStyle style;
    std::string sgr;
  } cases[] = {
      {0x1E, Color, 256, {11, 4, false, false, false}, "\033[0;93;44m"},  // yellow on blue
      {0x4F, Color, 16, {15, 1, false, false, false}, "\033[0;97;41m"},   // white on red
      {0x07, Color, 8, {7, 0, false, false, false}, "\033[0;37;40m"},
      {0x1E, Color, 8, {3, 4, true, false, false}, "\033[0;1;33;44m"},                // bright as bold
      {0x9E, Color, 16, {11, 4, false, true, false}, "\033[0;5;93;44m"},              // blink bit
      {0x1E, Bw, 256, {255, 233, false, false, false}, "\033[0;38;5;255;48;5;233m"},  // greys
      {0x4F, Bw, 16, {15, 8, false, false, false}, "\033[0;97;100m"},
      {0x70, Bw, 8, {0, 7, false, false, false}, "\033[0;30;47m"},
      {0x1E, Color, 0, {-1, -1, true, false, true}, "\033[0;1;7m"},  // no colours: reverse
  };
  for (const auto& c : cases) {
    const CellStyle s = StyleForAttribute(c.attr, c.mode, c.colors);
    EXPECT_EQ(s, c.style) << int{c.attr} << " mode " << static_cast<int>(c.mode) << " colours " << c.colors;
    EXPECT_EQ(AnsiSgr(s), c.sgr) << int{c.attr};
  }
}

}  // namespace
