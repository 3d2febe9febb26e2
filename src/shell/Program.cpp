/*
 * Runs the program from start to exit: RunProgram prepares the console and state, shows the title,
 * loops in the main menu and then says farewell. The steps share one ProgramState, and their order
 * matters: InitProgram sets the startup notice that TitleScreen prints and the empty class table
 * that MainMenu counts. The menu hands each choice to another screen and redraws when that
 * returns. It ends only on a '0' that ConfirmQuit has left in place.
 */
#include "shell/Program.h"

#include "console/Helpers.h"
#include "screens/catalogue/ClassScreens.h"
#include "screens/preferences/PreferenceFileScreens.h"
#include "screens/slots/FilesScreen.h"
#include "shell/ProcessingCenter.h"
#include "storage/AtomicFile.h"

namespace {

std::string Banner() { return std::string(ProgramName) + " " + ProgramVersion; }

}  // namespace

std::string FarewellLine() {
  const std::string text = "Thank you for using " + Banner() + ". Good luck with your classes!";
  // The text may be at most 80 characters, as these sizes are unsigned and would wrap below zero.
  // An odd space goes to the right: 61 characters get 9 blanks before and 10 after.
  const std::size_t left = (80 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(80 - left - text.size(), ' ');
}

void InitProgram(Console& con, ProgramState& st) {
  con.SetBreakChecking(true);
  con.SetTextMode(VideoMode::Color80x25);
  UseColors(con, ColorRole::NormalText);
  con.ClearWindow();
  st.DataModified = false;
  HideCursor(con);
  DeleteAllClasses(st.Classes);
  // Temporary files of saves that a SIGKILL or a power loss cut off.
  RemoveStaleTemporaryFiles(st.WorkDir);
  const Result<LoadResult> loaded = LoadPreferences(st);
  if (!loaded) st.StartupNotice = loaded.Reason();
  // Default preferences apply after a failure and after any outcome other than Loaded, but only a
  // failure leaves a notice here.
  if (loaded != LoadResult::Loaded) st.Prefs = Preferences{};
  st.Display = DisplaySettings{};
}

void TitleScreen(Console& con, ProgramState& st) {
  const std::string rule(26, '-');
  CenterTextInWindow(con, rule, 2);
  CenterTextInWindow(con, Banner(), 3);
  CenterTextInWindow(con, "Weekly class timetables", 4);
  CenterTextInWindow(con, "without a single clash", 5);
  CenterTextInWindow(con, rule, 6);
  if (!st.StartupNotice.empty()) {
    con.MoveCursor(1, 20);
    con.WriteLine(st.StartupNotice);
  }
  con.MoveCursor(1, 23);
  con.WriteLine(std::string(47, '-'));
  con.WriteLine("Enter your classes and ClassPlan finds every timetable that fits.");
  con.Pause(2000);
  PressAnyKey(con);
}

void ConfirmQuit(Console& con, ProgramState& st, char& key) {
  // With nothing modified no question is asked and key keeps its '0', so the menu ends at once.
  if (!st.DataModified) return;
  con.MoveCursor(1, 20);
  con.Write("The data has been modified. Do you still want to quit (Y/N)? ");
  if (!AskYesNo(con)) key = ' ';
}

void MainMenu(Console& con, ProgramState& st) {
  for (;;) {
    con.ClearWindow();
    CenterTextInWindow(con, Banner(), 1);
    con.MoveCursor(1, 4);
    con.Write("Courses in memory: " + std::to_string(st.Classes.ClassCount()));
    con.MoveCursor(1, 6);
    con.WriteLine("[1]. Enter a new class.");
    con.WriteLine("[2]. Modify a class.");
    con.WriteLine("[3]. Delete a class.");
    con.WriteLine("[4]. List all classes.");
    con.WriteLine("[5]. Files.");
    con.WriteLine("[*]. Process schedule.");
    con.WriteLine("[0]. Exit program.");

    char key = 0;
    // Other keys are dropped here without redrawing the menu.
    for (;;) {
      key = static_cast<char>(con.ReadBiosKey().Char);
      if (key == '*' || (key >= '0' && key <= '5')) break;
    }
    switch (key) {
      case '1': EnterNewClass(con, st); break;
      case '2': ModifyClass(con, st); break;
      case '3': DeleteClassScreen(con, st); break;
      case '4': ShowClassDetails(con, st); break;
      case '5': FilesMenu(con, st); break;
      case '*': ProcessingCenter(con, st); break;
      case '0': ConfirmQuit(con, st, key); break;
      default: break;
    }
    // Tested after the switch because ConfirmQuit may have changed '0' to a blank, which keeps the
    // menu running.
    if (key == '0') return;
  }
}

void ExitProgram(Console& con, ProgramState& st) {
  DeleteAllClasses(st.Classes);
  con.ClearWindow();
  UseColors(con, ColorRole::Farewell);
  con.WriteLine(FarewellLine());
  // Normal colours and the cursor come back after the farewell, undoing what the start of the run
  // changed.
  UseColors(con, ColorRole::NormalText);
  ShowCursor(con);
  con.Flush();
  con.SetBreakChecking(false);
}

int RunProgram(Console& con, ProgramState& st) {
  InitProgram(con, st);
  TitleScreen(con, st);
  MainMenu(con, st);
  ExitProgram(con, st);
  return 0;
}
