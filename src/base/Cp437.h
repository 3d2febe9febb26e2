#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The one place where ClassPlan's CP437 text meets Unicode: the screen model,
// the formats and the stored files hold CP437 bytes; the terminal, text files
// and print jobs get UTF-8.
char32_t Cp437ToUnicode(std::uint8_t c);
std::string Cp437ToUtf8(std::string_view cp437);
// The same appended to out, through a table of the 256 UTF-8 forms.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// Unicode to CP437 for characters typed at the terminal; 0 when CP437 has no
// such character.
std::uint8_t UnicodeToCp437(char32_t u);
