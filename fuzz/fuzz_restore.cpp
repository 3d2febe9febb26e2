// Any byte string as a slot file or as SCHED.PRF, read through the real
// screens into a program state that already holds data: a damaged file is
// reported and leaves the state exactly as it was; an accepted one replaces
// it with values in range. Then the whole program runs over the file with
// arbitrary keys, so every screen that shows what was read meets it.
//
// Input: byte 0 picks the file (bit 0: SCHED.PRF, else slot 1), bytes 1-2
// the file's length n (little-endian, cut to what is there), then the n file
// bytes, then the keys.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "FuzzDir.h"
#include "FuzzKeys.h"
#include "console/Console.h"
#include "console/ScriptedBackend.h"
#include "screens/preferences/PreferenceFileScreens.h"
#include "screens/preferences/PreferenceSummary.h"
#include "screens/slots/FilesScreen.h"
#include "search/Rating.h"
#include "shell/Program.h"
#include "storage/PreferencesCodec.h"
#include "storage/Records.h"
#include "storage/SlotFile.h"

namespace {

constexpr std::size_t kMaxKeys = 600;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Check(bool ok) {
  if (!ok) std::abort();
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A state with data in every part, so an unwanted change shows.
ProgramState SampleState() {
  ProgramState st;
  st.WorkDir = FuzzWorkDir("restore");
  SectionRecord s{"ROOM 12", "1", 8.30, 9.45, 0x05};
  st.Classes.Classes.push_back(ClassRecord{"CS101", "Intro", 3, 0, 1, {s}});
  st.Classes.Classes.push_back(ClassRecord{"MA201", "Calculus", 4, 1, 1, {}});
  st.Prefs.CompactWeight = -0.4;
  st.Prefs.LastDay = 6;
  st.Prefs.WantedBreaks.push_back(SectionRecord{"7", "1", 12.0, 13.0, 0x1F});
  st.DataModified = true;
  return st;
}

bool SameState(const ProgramState& a, const ProgramState& b) {
  return a.Classes.Classes == b.Classes.Classes && a.Prefs == b.Prefs && a.DataModified == b.DataModified;
}

bool SectionInRange(const SectionRecord& s) {
  return IsStoredTimeValid(s.StartTime) && IsStoredTimeValid(s.EndTime) &&
         s.SectionNumber.size() <= SectionNumberLength && s.ScheduleText.size() <= ScheduleTextLength;
}

bool ClassesInRange(const ClassTable& t) {
  if (t.ClassCount() > MaxClasses) return false;
  for (const ClassRecord& c : t.Classes) {
    if (c.CourseCode.size() > CourseCodeLength || c.ClassName.size() > ClassNameLength ||
        c.Sections.size() > MaxSections)
      return false;
    for (const SectionRecord& s : c.Sections)
      if (!SectionInRange(s)) return false;
  }
  return true;
}

bool PrefsInRange(const Preferences& p) {
  if (!IsStoredTimeValid(p.PreferredStart) || !IsStoredTimeValid(p.PreferredEnd) || p.LastDay > 6) return false;
  if (p.WantedBreaks.size() > MaxStoredBreaks) return false;
  for (const SectionRecord& b : p.WantedBreaks)
    if (!SectionInRange(b)) return false;
  return true;
}

// The Files screen's restore of slot 1, as the user would ask for it; its
// last message is still on the screen.
void CheckSlotRestore() {
  ProgramState st = SampleState();
  const ProgramState before = st;
  ScriptedBackend keys;
  keys.Type("1\r").Type(" ");
  Console con(keys);
  SlotDescriptions slots;
  ListSlots(con, st, slots);
  RestoreSlot(con, st, slots);
  const auto expected = ReadSlotFile(SlotPath(st.WorkDir, 1));
  const SlotHeader header = ReadSlotHeader(SlotPath(st.WorkDir, 1));
  const std::string screen = con.Screen().Text();
  if (header.State == SlotState::Present && header.Description.empty()) {
    // A slot without a description counts as empty.
    Check(SameState(st, before) && Has(screen, "Operation aborted."));
    return;
  }
  if (!expected) {
    // A damaged file is named on the screen with what is wrong with it.
    Check(SameState(st, before) && !expected.Reason().empty() && Has(screen, "Nothing changed: "));
    return;
  }
  Check(st.Classes.Classes == expected->Classes && !st.DataModified && st.Prefs == before.Prefs);
  Check(ClassesInRange(st.Classes));
}

// What reads the preferences: the summary and the rating of schedules.
void UsePreferences(const Preferences& prefs) {
  const ProgramState sample = SampleState();
  ScheduleRater rater(sample.Classes, prefs);
  const std::uint16_t chosen[] = {0, NoSection};
  (void)rater.Rate(chosen);
  (void)rater.Explain(chosen);
  (void)PreferenceSummaryLines(prefs, 20);
  (void)PreferenceSummaryLines(prefs, 3);
}

// Both ways SCHED.PRF is read: at start-up and on the restore screen.
void CheckPrefsRestore() {
  ProgramState st = SampleState();
  const ProgramState before = st;
  const Result<LoadResult> r = LoadPreferences(st);
  if (r != LoadResult::Loaded) {
    Check(SameState(st, before));
    Check(r == LoadResult::Missing || !r.Reason().empty());
  } else {
    Check(PrefsInRange(st.Prefs) && st.Classes.Classes == before.Classes.Classes);
    UsePreferences(st.Prefs);
  }

  ProgramState viaScreen = SampleState();
  ScriptedBackend keys;
  keys.Type("Y ");
  Console con(keys);
  RestorePreferences(con, viaScreen);
  Check(r == LoadResult::Loaded ? viaScreen.Prefs == st.Prefs : SameState(viaScreen, before));
  if (!r) Check(Has(con.Screen().Text(), "SCHED.PRF is unreadable ("));
}

// Slot 1 is restored first: the file under test, or with preferences under
// test the sample classes, so the processing center opens and rates them.
void RunWholeProgram(bool prefs, std::span<const std::uint8_t> keyBytes) {
  if (prefs) {
    Check(WriteSlotFile(SlotPath(FuzzWorkDir("restore"), 1), "Sample", SampleState().Classes).Ok());
  }
  ScriptedBackend keys;
  keys.Type("x").Type("51").Type("1\r").Type(" ").Type("0");
  ForEachFuzzKey(keyBytes, kMaxKeys, [&](BiosKey k) { keys.Press(k); });
  Console con(keys);
  ProgramState st;
  st.WorkDir = FuzzWorkDir("restore");
  try {
    RunProgram(con, st);
  } catch (const ScriptExhausted&) {
  }
  Check(ClassesInRange(st.Classes) && PrefsInRange(st.Prefs));
  Check(NoTemporaryFiles(FuzzWorkDir("restore")));
}

// The number of combinations a search of these classes would try, capped.
double Combinations(const std::vector<ClassRecord>& classes) {
  double n = 1;
  for (const ClassRecord& c : classes) n *= static_cast<double>(c.Sections.size() + (c.Optional ? 1 : 0) + 1);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool prefs = (data[0] & 1) != 0;
  const std::size_t n = std::min<std::size_t>(size - 3, data[1] | (data[2] << 8));
  const std::span<const std::uint8_t> file(data + 3, n), keyBytes(data + 3 + n, size - 3 - n);

  const auto& dir = FuzzWorkDir("restore");
  EmptyDir(dir);
  WriteFile(prefs ? dir / PreferencesFileName : SlotPath(dir, 1), file);

  if (prefs) {
    CheckPrefsRestore();
  } else {
    CheckSlotRestore();
    // A search over a huge class set is long by nature, not a hang; the
    // keyboard target and the terminal tests cover that road.
    const auto contents = ReadSlotFile(SlotPath(dir, 1));
    if (contents && Combinations(contents->Classes) > 2000) return 0;
  }
  RunWholeProgram(prefs, keyBytes);
  return 0;
}
