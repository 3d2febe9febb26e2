/*
 * Loads the preferences of a directory by joining the bounded file reader to the codec, and words
 * the message for a file that cannot be used.
 */
#include "storage/PreferencesFile.h"

#include <cstring>
#include <span>

#include "storage/FileRead.h"
#include "storage/PreferencesCodec.h"
#include "storage/Records.h"

Result<LoadResult> ReadPreferencesFile(const std::filesystem::path& dir, Preferences& prefs) {
  // No more than the largest image a sound file can have is read, so an
  // oversized file costs no more memory than that.
  constexpr std::size_t kLimit = PreferencesRecordSize + MaxStoredBreaks * SectionRecordSize;
  // Cutting at 88 + 4000 * 43 = 172088 bytes loses nothing, since the codec ignores what follows
  // the last break.
  const FileContents read = ReadFileBounded(dir / PreferencesFileName, kLimit, PastLimit::Cut);
  if (!read) {
    if (read.Failure->What == FileReadFailure::Kind::Failed)
      return Failure{"cannot read it: " + std::string(std::strerror(read.Failure->Errno))};
    // A directory or FIFO at the name also counts as missing. TooLarge cannot occur with Cut.
    return LoadResult::Missing;
  }
  auto decoded =
      DecodePreferences(std::span(reinterpret_cast<const std::uint8_t*>(read.Bytes.data()), read.Bytes.size()));
  if (!decoded) return Failure{decoded.Reason()};
  // Assigned only after a full decode, so a damaged file leaves the caller's values alone.
  prefs = std::move(*decoded);
  return LoadResult::Loaded;
}

std::string UnreadablePreferences(const std::string& reason, const char* consequence) {
  return std::string(PreferencesFileName) + " is unreadable (" + reason + "); " + consequence;
}

Result<LoadResult> LoadPreferences(const std::filesystem::path& dir, Preferences& prefs) {
  Result<LoadResult> r = ReadPreferencesFile(dir, prefs);
  if (!r) return Failure{UnreadablePreferences(r.Reason(), "the built-in preferences are used.")};
  return r;
}
