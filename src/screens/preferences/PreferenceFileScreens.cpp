/*
 * Moves the schedule preferences between st.Prefs and the preferences file in the working
 * directory. Saving and restoring are screens that ask for confirmation, report the outcome and
 * wait for a key, also after a refusal. Loading shows nothing itself and hands its result to the
 * caller.
 */
#include "screens/preferences/PreferenceFileScreens.h"

#include <cstring>
#include <vector>

#include "console/Helpers.h"
#include "storage/AtomicFile.h"
#include "storage/PreferencesCodec.h"
#include "storage/PreferencesFile.h"
#include "storage/Records.h"

namespace {

std::filesystem::path PreferencesPath(const ProgramState& st) { return st.WorkDir / PreferencesFileName; }

}  // namespace

// The two arguments select the storage function of the same name, so this is not a call to itself.
Result<LoadResult> LoadPreferences(ProgramState& st) { return LoadPreferences(st.WorkDir, st.Prefs); }

void SavePreferences(Console& con, ProgramState& st) {
  con.ClearWindow();
  con.WriteLine("**** SAVE SCHEDULE PREFERENCES ****");
  con.WriteLine();
  con.WriteLine("The saved preferences will be the default next time you run the program.");
  con.Write("Are you sure you want to save the schedule preferences (Y/N)? ");
  if (AskYesNo(con)) {
    const std::vector<std::uint8_t> image = EncodePreferences(st.Prefs);
    con.WriteLine();
    // A result that tests false means success. Otherwise the message uses the failure's own
    // wording or, when it has none, the system's text for its error number.
    const auto failure = WriteFileAtomically(PreferencesPath(st), image);
    if (!failure)
      con.WriteLine("Preferences saved.");
    else if (failure->Worded())
      con.WriteLine("Preferences NOT saved: " + failure->Describe(PreferencesFileName) + ".");
    else
      con.WriteLine("Preferences NOT saved: " + std::string(PreferencesFileName) + " could not be written (" +
                    std::strerror(failure->Errno) + ").");
  } else {
    con.WriteLine("Operation aborted.");
  }
  PressAnyKey(con);
}

void RestorePreferences(Console& con, ProgramState& st) {
  con.ClearWindow();
  con.WriteLine("**** RESTORE SCHEDULE PREFERENCES ****");
  con.WriteLine();
  con.Write("Are you sure you want to restore the saved schedule preferences (Y/N)? ");
  if (AskYesNo(con)) {
    // An error and a missing file are told apart here: only a result without a value gives the
    // unreadable message, and any value other than Loaded reads as not found.
    const Result<LoadResult> r = ReadPreferencesFile(st.WorkDir, st.Prefs);
    if (!r)
      con.WriteLine(UnreadablePreferences(r.Reason(), "the preferences were not changed."));
    else if (*r == LoadResult::Loaded)
      con.WriteLine("Preferences restored.");
    else
      con.WriteLine("File not found.");
  } else {
    con.WriteLine("Operation aborted.");
  }
  PressAnyKey(con);
}
