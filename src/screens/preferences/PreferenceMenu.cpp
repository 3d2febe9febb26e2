#include "screens/preferences/PreferenceMenu.h"

#include "console/Helpers.h"
#include "screens/preferences/PreferenceFileScreens.h"
#include "screens/preferences/PreferenceSummary.h"
#include "screens/preferences/PreferencesForm.h"

namespace {

constexpr int kMenuRow = 22;

void DrawPreferenceMenu(Console& con, const ProgramState& st) {
  con.ClearWindow();
  CenterText(con, "---------- SCHEDULE PREFERENCES ----------", 1, 1, 80);
  con.WriteLine();
  ShowPreferences(con, st.Prefs, kMenuRow - 2);
  con.MoveCursor(1, kMenuRow);
  con.WriteLine("[1]. Modify schedule preferences.");
  con.WriteLine("[2]. Restore schedule preferences.");
  con.WriteLine("[3]. Save schedule preferences.");
  con.Write("[0]. Back to processing center.");
}

// The menu's keys, and B when the summary names it for the breaks left out.
char ReadMenuKey(Console& con, bool breaksLeftOut) {
  for (;;) {
    const char c = UpperCaseChar(static_cast<char>(ReadBiosKey(con).Char));
    if ((c >= '0' && c <= '3') || (c == 'B' && breaksLeftOut)) return c;
  }
}

}  // namespace

void PreferenceMenu(Console& con, ProgramState& st, ScheduleList& bestScheduleList) {
  for (;;) {
    DrawPreferenceMenu(con, st);
    const char key = ReadMenuKey(con, SummaryLeavesBreaksOut(st.Prefs, kMenuRow - 2));
    if (key == '0') return;
    if (key == 'B') {
      ShowAllBreaks(con, st.Prefs);
      continue;
    }
    // Whatever the chosen screen then does, the best schedules no longer
    // answer to the preferences on screen.
    bestScheduleList.Reset(bestScheduleList.ClassCount());
    switch (key) {
      case '1': EditPreferences(con, st.Prefs); break;
      case '2': RestorePreferences(con, st); break;
      case '3': SavePreferences(con, st); break;
      default: break;
    }
  }
}
