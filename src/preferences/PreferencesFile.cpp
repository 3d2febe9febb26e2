/*
 * Loads, saves and restores the preferences file in the working directory. Loading and restoring
 * share one reader, which limits the bytes read, decodes them and replaces the preferences in
 * memory only on success; the two differ in how they report the outcome. Saving encodes the
 * preferences in memory and hands the image to an atomic file write.
 */
#include "preferences/PreferencesFile.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "console/Helpers.h"
#include "preferences/PreferencesCodec.h"
#include "storage/AtomicFile.h"
#include "storage/Records.h"

namespace {

std::filesystem::path PreferencesPath(const ProgramState& st) { return st.WorkDir / PreferencesFileName; }

// Reads no more than the largest image a sound file can have, so an oversized
// file costs no more memory than that.
bool ReadImage(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  // Comes to 88 + 4000 * 43 = 172088 bytes.
  constexpr std::size_t kLimit = PreferencesRecordSize + MaxStoredBreaks * SectionRecordSize;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(kLimit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(kLimit));
  // A file shorter than the limit sets the end-of-file and fail flags, which is the normal case
  // here; only bad() means a real read error.
  if (in.bad()) return false;
  // The buffer was sized for the limit, so it is cut to the bytes that arrived; otherwise the
  // decoder would take the zero filling for file content.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

// Like LoadPreferences, with the short reason of a damaged file.
Result<LoadResult> ReadPreferencesFile(ProgramState& st) {
  const auto path = PreferencesPath(st);
  // A missing file is an ordinary result and not a failure, so callers can tell it from a damaged
  // one.
  if (FindFile(path) != 0) return LoadResult::Missing;
  std::vector<std::uint8_t> bytes;
  if (!ReadImage(path, bytes)) return Failure{"cannot be opened"};
  auto prefs = DecodePreferences(bytes);
  if (!prefs) return Failure{prefs.Reason()};
  // Reached only after a complete decode, so each failure above leaves st.Prefs untouched.
  st.Prefs = std::move(*prefs);
  return LoadResult::Loaded;
}

// The caller supplies the consequence, since the same damage means built-in values when loading
// and unchanged ones when restoring.
std::string Unreadable(const std::string& reason, const char* consequence) {
  return std::string(PreferencesFileName) + " is unreadable (" + reason + "); " + consequence;
}

}  // namespace

Result<LoadResult> LoadPreferences(ProgramState& st) {
  Result<LoadResult> r = ReadPreferencesFile(st);
  if (!r) return Failure{Unreadable(r.Reason(), "the built-in preferences are used.")};
  return r;
}

void SavePreferences(Console& con, ProgramState& st) {
  con.ClearWindow();
  con.WriteLine("**** SAVE SCHEDULE PREFERENCES ****");
  con.WriteLine();
  con.WriteLine("The saved preferences will be the default next time you run the program.");
  con.Write("Are you sure you want to save the schedule preferences (Y/N)? ");
  if (AskYesNo(con)) {
    const std::vector<std::uint8_t> image = EncodePreferences(st.Prefs);
    con.WriteLine();
    // An empty result means success. Busy and read-only files have their own description; other
    // failures are explained by the system's error text.
    const auto failure = WriteFileAtomically(PreferencesPath(st), image);
    if (!failure)
      con.WriteLine("Preferences saved.");
    else if (failure->Where == AtomicWriteFailure::Step::Busy || failure->Where == AtomicWriteFailure::Step::ReadOnly)
      con.WriteLine("Preferences NOT saved: " + failure->Describe(PreferencesFileName) + ".");
    else
      con.WriteLine("Preferences NOT saved: " + std::string(PreferencesFileName) + " could not be written (" +
                    std::strerror(failure->Errno) + ").");
  } else {
    con.WriteLine("Operation aborted.");
  }
  // Holds the outcome on screen, whichever branch wrote it, until the user has read it.
  PressAnyKey(con);
}

void RestorePreferences(Console& con, ProgramState& st) {
  con.ClearWindow();
  con.WriteLine("**** RESTORE SCHEDULE PREFERENCES ****");
  con.WriteLine();
  con.Write("Are you sure you want to restore the saved schedule preferences (Y/N)? ");
  if (AskYesNo(con)) {
    // Calls the reader directly, as LoadPreferences would put its own consequence into the reason.
    const Result<LoadResult> r = ReadPreferencesFile(st);
    if (!r)
      con.WriteLine(Unreadable(r.Reason(), "the preferences were not changed."));
    else if (*r == LoadResult::Loaded)
      con.WriteLine("Preferences restored.");
    else
      con.WriteLine("File not found.");
  } else {
    con.WriteLine("Operation aborted.");
  }
  PressAnyKey(con);
}
