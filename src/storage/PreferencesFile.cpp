#include "storage/PreferencesFile.h"

#include <fstream>
#include <vector>

#include "storage/PreferencesCodec.h"
#include "storage/Records.h"

namespace {

// Reads no more than the largest image a sound file can have, so an oversized
// file costs no more memory than that.
bool ReadImage(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kLimit = PreferencesRecordSize + MaxStoredBreaks * SectionRecordSize;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(kLimit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(kLimit));
  if (in.bad()) return false;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

}  // namespace

Result<LoadResult> ReadPreferencesFile(const std::filesystem::path& dir, Preferences& prefs) {
  const auto path = dir / PreferencesFileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return LoadResult::Missing;
  std::vector<std::uint8_t> bytes;
  if (!ReadImage(path, bytes)) return Failure{"cannot be opened"};
  auto decoded = DecodePreferences(bytes);
  if (!decoded) return Failure{decoded.Reason()};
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
