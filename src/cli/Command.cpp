/*
 * Gives the commands their shared steps: reading option values, loading a slot or the preferences,
 * and writing output to a stream or a file. What cannot be done is thrown as a Refusal, which the
 * caller of the command turns into a message and exit code 2; a stream that fails under
 * OutputPieces throws OutputClosed instead. For an output file, OutputPath comes first and settles
 * links and file kinds, and the path it returns goes to WriteOutputFile.
 */
#include "cli/Command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <span>

#include "base/Text.h"
#include "storage/AtomicFile.h"
#include "storage/PreferencesFile.h"
#include "storage/SlotFile.h"

namespace fs = std::filesystem;

void CommandContext::Note(std::string_view text) const {
  Err << "classplan: " << Name << ": " << ShownInMessage(text) << "\n";
}

// An option that was not given yields nothing, which callers can tell apart from one given an
// empty value.
std::optional<std::string> ValueOf(const CLI::Option& option) {
  if (option.count() == 0) return std::nullopt;
  return option.as<std::string>();
}

int NumberOption(std::string_view option, const std::string& text, int lo, int hi) {
  const auto n = ReadWholeInteger(text);
  // ReadWholeInteger skips leading blanks, so " 5" would read as 5; the test of the first
  // character refuses it. A plus sign is accepted.
  if (!n || text.empty() || text[0] == ' ' || *n < lo || *n > hi)
    throw Refusal{"--" + std::string(option) + " takes a number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not '" + text + "'"};
  return *n;
}

int SlotOption(const CLI::Option& slot) {
  const std::optional<std::string> text = ValueOf(slot);
  if (!text) throw Refusal{"--slot N (1 to 10) is needed (try --help)"};
  return NumberOption("slot", *text, 1, SlotCount);
}

std::string SlotName(int n) { return "slot " + std::to_string(n) + " (" + SlotFileName(n) + ")"; }

ClassTable ReadSlot(const fs::path& workDir, int n) {
  const fs::path path = SlotPath(workDir, n);
  // A FIFO or a device would be read without end, or block.
  std::error_code ec;
  // Comes before the header is read, which would already open the file. The status follows links,
  // so a link to an ordinary file passes, and a missing file goes on to the next test.
  if (const fs::file_status status = fs::status(path, ec); fs::exists(status) && !fs::is_regular_file(status))
    throw Refusal{SlotFileName(n) + " is not an ordinary file"};
  if (ReadSlotHeader(path).State == SlotState::Missing) throw Refusal{SlotName(n) + " is empty"};
  auto contents = ReadSlotFile(path);
  if (!contents) throw Refusal{SlotName(n) + ": " + contents.Reason()};
  ClassTable t;
  t.Classes = std::move(contents->Classes);
  return t;
}

Preferences ReadPreferences(const fs::path& workDir) {
  Preferences prefs;
  // Only a failure matters here; the LoadResult of a successful load is not looked at.
  if (const Result<LoadResult> loaded = LoadPreferences(workDir, prefs); !loaded)
    throw Refusal{std::string(PreferencesFileName) + ": " + loaded.Reason()};
  return prefs;
}

void WriteOut(std::ostream& out, std::string_view bytes) {
  // Writes by length, so a zero byte does not end the output. Callers check the stream themselves.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void OutputPieces::Write(std::string_view bytes) {
  piece_ += bytes;
  // A piece goes out whole and may exceed PieceBytes: 65,000 bytes held and 1,000 added leave as
  // one piece of 66,000.
  if (piece_.size() >= PieceBytes) WritePiece();
}

// Must be called at the end of the output, since no destructor writes what is still gathered.
void OutputPieces::Flush() {
  WritePiece();
  // Cleared first, so that an older error is not reported as the reason; 0 then means unknown.
  errno = 0;
  if (!out_.flush()) throw OutputClosed{errno};
}

void OutputPieces::WritePiece() {
  if (piece_.empty()) return;
  // A stream that fails leaves the reason of the failed write in errno.
  errno = 0;
  WriteOut(out_, piece_);
  if (!out_) throw OutputClosed{errno};
  piece_.clear();
}

fs::path OutputPath(const fs::path& path, const std::string& shown, bool force) {
  fs::path file = path;
  std::error_code ec;
  // Looks at the link itself, not its target, and goes one link further each round until file is
  // no longer a link.
  for (int links = 0; fs::is_symlink(fs::symlink_status(file, ec)); ++links) {
    if (!force) throw Refusal{shown + " is a symbolic link; --force writes to the file it points to"};
    // As many links as the system itself follows before it gives up.
    if (links == 40) throw Refusal{"cannot write " + shown + " (" + std::generic_category().message(ELOOP) + ")"};
    const fs::path to = fs::read_symlink(file, ec);
    if (ec) throw Refusal{"cannot write " + shown + " (" + ec.message() + ")"};
    // A relative target counts from the link's own directory: out/a.ics pointing to b.ics gives
    // out/b.ics.
    file = to.is_absolute() ? to : file.parent_path() / to;
  }
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) throw Refusal{shown + " is a directory"};
  // A path where nothing exists yet passes and becomes a new file.
  if (fs::exists(status) && !fs::is_regular_file(status)) throw Refusal{shown + " is not an ordinary file"};
  return file;
}

namespace {

// Whether name is short enough to be a file of dir (the system's limit).
bool NameFits(const fs::path& dir, const std::string& name) {
  // An empty parent path means the current directory. pathconf gives -1 when it fails or knows no
  // limit, and NAME_MAX then stands in.
  const long max = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  return name.size() <= static_cast<std::size_t>(max > 0 ? max : NAME_MAX);
}

}  // namespace

void WriteOutputFile(const fs::path& path, const std::string& shown, std::string_view bytes) {
  const auto failure =
      WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  // No failure means the bytes are in place.
  if (!failure) return;
  // The file is written under a longer temporary name first: a legal name
  // may leave that one too long.
  if (failure->Where == AtomicWriteFailure::Step::Create && failure->Errno == ENAMETOOLONG &&
      NameFits(path.parent_path(), path.filename().string()))
    throw Refusal{"cannot write " + shown +
                  ": the name is too long for the temporary file written beside it first; a shorter name works"};
  throw Refusal{failure->Describe(shown)};
}
