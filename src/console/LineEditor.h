#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/Console.h"

enum class FieldKind : std::uint8_t { AnyText = 0, UpperText = 1, DigitText = 2, YesNoText = 3 };

// The single input field: a bar of maxLen + 1 cells at (column, row) (0 means
// the cursor's column or row), showing defaultText for editing. Returns the
// edited text when the user presses Enter or Esc; escaped tells which.
std::string LineEditor(Console& con, std::string_view defaultText, int column, int row, int maxLen,
                       std::uint8_t foreground, std::uint8_t background, bool& escaped, FieldKind kind);

// The field every form uses: at the cursor, yellow on blue. Esc counts as
// Enter.
std::string EditField(Console& con, std::string_view defaultText, int maxLen, FieldKind kind);
// One line of a form: the prompt at the cursor, the field after it, the line
// end; the text typed.
std::string AskField(Console& con, std::string_view prompt, std::string_view defaultText, int maxLen, FieldKind kind);
// The same line, which Tab ends as well as Enter and Esc (everywhere else Tab
// does nothing); tabbed tells whether it did. A form offers more to fill in
// after such a field.
std::string AskFieldOrTab(Console& con, std::string_view prompt, std::string_view defaultText, int maxLen,
                          FieldKind kind, bool& tabbed);

// The same line for the program's own dialogues, where Esc leaves the
// dialogue: nothing when the user pressed Esc, else the text typed.
std::optional<std::string> AskFieldOrEsc(Console& con, std::string_view prompt, std::string_view defaultText,
                                         int maxLen, FieldKind kind);

// An 8.3 name: one to eight letters or digits, then optionally a point and
// up to three more. Nothing else, so no name leaves the directory or hides.
bool IsAcceptableFileName(std::string_view name);
// What the prompt says of a refused name.
inline constexpr std::string_view IncorrectFileName =
    "Incorrect filename. Allowed: 1 to 8 letters or digits, a point, 0 to 3 more.";

// Asks for a file name until an acceptable one is typed; fileName is the
// default on every try and receives the accepted name.
void PromptFileName(Console& con, std::string_view prompt, std::string& fileName);
// The same where Esc leaves: nothing when the user pressed Esc.
std::optional<std::string> PromptFileNameOrEsc(Console& con, std::string_view prompt, std::string_view fileName);
