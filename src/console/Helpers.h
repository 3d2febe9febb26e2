#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/Text.h"  // the shared text rules come with the helpers
#include "console/Colors.h"
#include "console/Console.h"

// Small routines every screen shares. Positions are 1-based and relative to
// the current window.

// Writes a blank, text and a blank from column left + trunc((right - left - n) / 2 - 1).
void CenterText(Console& con, std::string_view text, int row, int left, int right);
void CenterTextInWindow(Console& con, std::string_view text, int row);

// Sets the text colour and background of the role.
void UseColors(Console& con, ColorRole role);

void HideCursor(Console& con);
void ShowCursor(Console& con);

void FlushKeyboard(Console& con);
inline BiosKey ReadBiosKey(Console& con) { return con.ReadBiosKey(); }

// White-on-red text centred on the bottom row of the current window.
void ShowStatusLine(Console& con, std::string_view text);
void ClearStatusLine(Console& con);
// Writes text as lines of at most 79 characters, broken at blanks (a word
// longer than a line is cut), so that a long message never wraps in the
// middle of a word at the screen's edge.
void WriteLineWrapped(Console& con, std::string_view text);

// "PRESS A KEY TO CONTINUE" and a wait for a key typed after the call.
void PressAnyKey(Console& con);

// Waits for Y or N (either case), echoes it in upper case, ends the line.
bool AskYesNo(Console& con);
bool PrinterReady(Console& con);

// Looks a name up the way a DOS find-first for ordinary files would: 0 when a
// regular file of that name exists, 2 (file not found) otherwise.
int FindFile(const std::filesystem::path& path);
