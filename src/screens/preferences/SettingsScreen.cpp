/*
 * Lets the user change the display settings by number keys, redrawing the list after each key
 * until 0 is pressed. Changes are made directly in the caller's settings, so leaving keeps them.
 * The first three entries step to their next choice on each press, and the fourth asks for two
 * times. The screen mode is only recorded here; this code does not switch the console to it.
 */
#include "screens/preferences/SettingsScreen.h"

#include <string>

#include "console/Helpers.h"
#include "model/ClockTime.h"
#include "screens/catalogue/TimeFields.h"

namespace {

constexpr const char* ModeTexts[3] = {" [Normal]/Graphic/Both.", " Normal/[Graphic]/Both.", " Normal/Graphic/[Both]."};
constexpr const char* OutputTexts[3] = {" [Screen]/Printer/File.", " Screen/[Printer]/File.",
                                        " Screen/Printer/[File]."};

// Values beyond the third never come from the cycling; they read (and act) as the first choice.
template <typename Choice>
const char* ChoiceText(const char* const (&texts)[3], Choice choice) {
  // The unsigned cast lets one comparison cover both ends: a negative value becomes a large one,
  // fails the test and gives the first text.
  const auto value = static_cast<std::uint8_t>(choice);
  return texts[value <= 2 ? value : 0];
}

// Every text has the same length, so a redraw overwrites the last one in place.
const char* ScreenModeText(VideoMode mode) {
  switch (mode) {
    case VideoMode::Bw80x25: return " [BW]/80x25/80x43/80x50";
    case VideoMode::Color80x25: return " BW/[80x25]/80x43/80x50";
    case VideoMode::Color80x43: return " BW/80x25/[80x43]/80x50";
    case VideoMode::Color80x50: return " BW/80x25/80x43/[80x50]";
  }
  // Reached for a value that matches none of the four modes. No choice is bracketed, and two
  // trailing spaces make up for the missing brackets.
  return " BW/80x25/80x43/80x50  ";
}

void DrawSettings(Console& con, const DisplaySettings& settings) {
  // Returns to the top corner without clearing, so every redraw writes over the previous one.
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

void NextScreenMode(Console& con, VideoMode& mode) {
  switch (mode) {
    case VideoMode::Bw80x25: mode = VideoMode::Color80x25; break;
    case VideoMode::Color80x25:
      // The 43 and 50 line modes need the 8x8 font. This is the one step that leads from the 25
      // line modes to the taller ones, so an adapter without that font alternates between BW and
      // colour at 80x25.
      mode = HasEightByEightFont(con.DetectAdapter()) ? VideoMode::Color80x43 : VideoMode::Bw80x25;
      break;
    case VideoMode::Color80x43: mode = VideoMode::Color80x50; break;
    case VideoMode::Color80x50: mode = VideoMode::Bw80x25; break;
  }
}

void AskGraphRange(Console& con, ClockTime& start, ClockTime& end) {
  con.MoveCursor(1, 20);
  AskTime(con, "Starting time for the schedule graph : ", start);
  AskTime(con, "Ending time for the schedule graph   : ", end);
  // DrawSettings rewrites only its own rows at the top, so the prompts from row 20 down would
  // otherwise stay on the screen.
  con.ClearWindow();
}

void SettingsScreen(Console& con, DisplaySettings& settings) {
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
