/*
 * Runs the settings menu as a loop that draws every line, waits for one key and changes the
 * caller's settings in place, so each change holds at once and there is nothing to confirm or
 * undo. The current choice is shown by brackets within a fixed text, picked by the stored value.
 * The cycling functions step the stored codes, and the two graph times are asked for in prompts
 * lower on the same screen.
 */
#include "preferences/SettingsScreen.h"

#include <string>

#include "catalogue/ClockTime.h"
#include "catalogue/TimeFields.h"
#include "console/Helpers.h"

namespace {

constexpr const char* ModeTexts[3] = {" [Normal]/Graphic/Both.", " Normal/[Graphic]/Both.", " Normal/Graphic/[Both]."};
constexpr const char* OutputTexts[3] = {" [Screen]/Printer/File.", " Screen/[Printer]/File.",
                                        " Screen/Printer/[File]."};

// Values outside 0..2 never come from the cycling; they read (and act) as the first choice.
const char* ChoiceText(const char* const (&texts)[3], std::uint8_t value) { return texts[value <= 2 ? value : 0]; }

// Every text has the same length, so a redraw overwrites the last one in place.
const char* ScreenModeText(std::int16_t code) {
  switch (code) {
    case 2: return " [BW]/80x25/80x43/80x50";
    case 3: return " BW/[80x25]/80x43/80x50";
    case 299: return " BW/80x25/[80x43]/80x50";
    case 306: return " BW/80x25/80x43/[80x50]";
    // Two blanks take the place of the missing brackets and keep the length equal.
    default: return " BW/80x25/80x43/80x50  ";
  }
}

bool HasEightByEightModes(int adapter) { return adapter == 3 || adapter == 4 || adapter == 5 || adapter == 9; }

void DrawSettings(Console& con, const DisplaySettings& settings) {
  con.MoveCursor(1, 1);
  con.WriteLine("*** SETTINGS ***");
  con.WriteLine();
  con.WriteLine(std::string("[1]. Mode        : ") + ChoiceText(ModeTexts, settings.Mode));
  con.WriteLine(std::string("[2]. Output      : ") + ChoiceText(OutputTexts, settings.Output));
  con.WriteLine(std::string("[3]. Screen mode : ") + ScreenModeText(settings.ScreenMode));
  con.WriteLine("[4]. Graphic schedule. Start: " + FormatTime(settings.GraphStart) +
                "    End: " + FormatTime(settings.GraphEnd));
  con.WriteLine("[0]. Back to processing center.");
}

}  // namespace

void CycleChoice(std::uint8_t& choice) { choice = choice < 2 ? static_cast<std::uint8_t>(choice + 1) : 0; }

void NextScreenMode(Console& con, std::int16_t& code) {
  switch (code) {
    case 2: code = 3; break;
    // The adapter is asked only at this step; a stored 299 or 306 moves on without the check.
    case 3: code = HasEightByEightModes(con.DetectAdapter()) ? 299 : 2; break;
    case 299: code = 306; break;
    case 306: code = 2; break;
    default: break;
  }
}

void AskGraphRange(Console& con, ClockTime& start, ClockTime& end) {
  con.MoveCursor(1, 20);
  AskTime(con, "Starting time for the schedule graph : ", start);
  AskTime(con, "Ending time for the schedule graph   : ", end);
  // DrawSettings writes only the top seven rows, so without this the prompts from row 20 on would
  // stay visible.
  con.ClearWindow();
}

void SettingsScreen(Console& con, DisplaySettings& settings) {
  // Cleared once; later rounds draw over the same rows from the top.
  con.ClearWindow();
  for (;;) {
    DrawSettings(con, settings);
    switch (ReadBiosKey(con).Char) {
      case '1': CycleChoice(settings.Mode); break;
      case '2': CycleChoice(settings.Output); break;
      case '3': NextScreenMode(con, settings.ScreenMode); break;
      case '4': AskGraphRange(con, settings.GraphStart, settings.GraphEnd); break;
      case '0': return;
      default: break;
    }
  }
}
