#pragma once
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/ClassTable.h"
#include "model/Preferences.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

// What a command works with: where its output and its notes go, and the
// directory that holds the slot files and SCHED.PRF.
struct CommandContext {
  std::string Name;  // the command, for notes
  std::ostream& Out;
  std::ostream& Err;
  std::filesystem::path WorkDir;

  // A line on standard error that is not a refusal: "classplan: NAME: text".
  void Note(std::string_view text) const;
};

// A request that cannot be carried out: the message after "classplan: NAME: ".
struct Refusal {
  std::string Why;
};

// One command of the command line: its subcommand of the app, which holds
// its options, and what it does once they are parsed (0, 1 when its
// filters leave no schedule, or a Refusal thrown). Each command is one file
// of src/cli/ with one Add...Command function; CommandLine.cpp adds them to
// the app.
struct Command {
  CLI::App* Options = nullptr;
  std::function<int(const CommandContext&)> Run;
};

Command AddImportCommand(CLI::App& app);
Command AddExportCommand(CLI::App& app);
Command AddSchedulesCommand(CLI::App& app);
Command AddCalendarCommand(CLI::App& app);

// The value of an option, when it was given.
std::optional<std::string> ValueOf(const CLI::Option& option);

// The number written in text (the value of --option) from lo to hi.
int NumberOption(std::string_view option, const std::string& text, int lo, int hi);

// The slot number that --slot gives; refused when --slot is missing.
int SlotOption(const CLI::Option& slot);

// "slot 3 (SCHED2.DAT)".
std::string SlotName(int n);

// The classes of slot n; refused when the slot is empty or cannot be read.
ClassTable ReadSlot(const std::filesystem::path& workDir, int n);

// SCHED.PRF of workDir (the defaults when there is none); refused when it
// cannot be read.
Preferences ReadPreferences(const std::filesystem::path& workDir);

void WriteOut(std::ostream& out, std::string_view bytes);

// Standard output gave up during a command: its reader has gone (a pipe
// closed early, as by `| head`: the run ends quietly with exit code 0) or
// it cannot be written (the run ends with "cannot write to standard
// output", with the system's reason when there is one, and exit code 2).
struct OutputClosed {
  int Errno = 0;  // the reason of the failed write, 0 when unknown
  bool ReaderGone() const { return Errno == EPIPE; }
};

// A command's output written as it is made: the bytes gather into pieces
// of about PieceBytes that go out at once, so that a long output is never
// held whole. A write that fails throws OutputClosed.
class OutputPieces {
 public:
  static constexpr std::size_t PieceBytes = 64 * 1024;
  explicit OutputPieces(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes);
  // Writes what has gathered and flushes the stream.
  void Flush();

 private:
  void WritePiece();
  std::ostream& out_;
  std::string piece_;
};

// The file to write for a command's output at path (shown as shown): the
// screens' rule. A directory ("X is a directory") or anything else that is
// not an ordinary file ("X is not an ordinary file": a device, a FIFO, a
// socket, also at the end of a link) is refused. A symbolic link is refused
// unless force is set; then it is followed, and the file it points to is
// written while the link stays.
std::filesystem::path OutputPath(const std::filesystem::path& path, const std::string& shown, bool force);

// Writes bytes to path whole or not at all; the refusal names shown.
void WriteOutputFile(const std::filesystem::path& path, const std::string& shown, std::string_view bytes);
