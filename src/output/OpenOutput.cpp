#include "output/OpenOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "console/Cp437.h"
#include "console/Helpers.h"
#include "console/LineEditor.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t OutputPrinter = 1;
constexpr std::uint8_t OutputFile = 2;

// Writes through the console at the cursor, ending lines with CR LF.
class ScreenOutput : public OutputDestination {
 public:
  explicit ScreenOutput(Console& con) : con_(con) {}
  void Write(std::string_view text) override {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        con_.Write(text.substr(start, i - start));
        con_.Write("\r\n");
        start = i + 1;
      }
    }
    con_.Write(text.substr(start));
  }
  bool IsScreen() const override { return true; }
  bool Finish(std::string&) override { return true; }

 private:
  Console& con_;
};

// Collects everything and hands it to the printer as one job, so a cancelled
// or failed run never leaves half a job in the queue.
class PrinterOutput : public OutputDestination {
 public:
  explicit PrinterOutput(Printer& printer) : printer_(printer) {}
  void Write(std::string_view cp437) override { text_ += cp437; }
  bool Failed() const override { return !error_.empty(); }
  std::string Error() const override { return error_; }
  bool Finish(std::string& error) override {
    if (!printer_.Print(Cp437ToUtf8(text_), error_) && error_.empty()) error_ = "Printing failed.";
    error = error_;
    return error_.empty();
  }

 private:
  Printer& printer_;
  std::string text_;
  std::string error_;
};

// Streams the text as UTF-8 into a hidden temporary file beside the target
// and renames it over the target on Finish(), so the target is either the
// old file or the complete new one, never a part.
class FileOutput : public OutputDestination {
 public:
  FileOutput(fs::path target, std::string name) : target_(std::move(target)), name_(std::move(name)) { Create(); }
  ~FileOutput() override { Discard(); }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void Write(std::string_view cp437) override {
    if (Failed()) return;
    buffer_ += Cp437ToUtf8(cp437);
    if (buffer_.size() >= FlushSize) Drain();
  }
  bool Failed() const override { return !error_.empty(); }
  std::string Error() const override { return error_; }

  bool Finish(std::string& error) override {
    if (!finished_ && !Failed()) Commit();
    finished_ = true;
    if (Failed()) Discard();
    error = error_;
    return !Failed();
  }

 private:
  static constexpr std::size_t FlushSize = 64 * 1024;

  void Create() {
    if (IsReadOnly(target_)) {
      error_ = name_ + " is read-only and cannot be overwritten.";
      return;
    }
    std::random_device rd;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      const fs::path candidate = target_.parent_path() / ("." + name_ + "." + std::to_string(rd()) + ".tmp");
      fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        temp_ = candidate;
      } else if (errno != EEXIST) {
        Fail("Cannot create", errno);
        return;
      }
    }
    if (fd_ < 0) Fail("Cannot create", EEXIST);
  }

  // A file without any write permission, or one we may not write, is
  // treated as write-protected even though renaming could replace it.
  static bool IsReadOnly(const fs::path& p) {
    struct stat sb {};
    if (stat(p.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return false;
    return (sb.st_mode & 0222) == 0 || access(p.c_str(), W_OK) != 0;
  }

  void Commit() {
    if (!Drain()) return;
    if (fsync(fd_) != 0) return Fail("Cannot write", errno);
    if (close(std::exchange(fd_, -1)) != 0) return Fail("Cannot write", errno);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return Fail("Cannot replace", errno);
    temp_.clear();
  }

  bool Drain() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Fail("Cannot write", n < 0 ? errno : EIO);
        Discard();
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
  }

  void Fail(std::string_view what, int err) {
    if (error_.empty()) error_ = std::string(what) + " " + name_ + ": " + std::strerror(err) + ".";
  }

  void Discard() {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (!temp_.empty()) {
      unlink(temp_.c_str());
      temp_.clear();
    }
    buffer_.clear();
  }

  fs::path target_;
  std::string name_;
  fs::path temp_;
  int fd_ = -1;
  bool finished_ = false;
  std::string buffer_;
  std::string error_;
};

// Asks to retry until the printer is ready; false when the user cancels.
bool WaitForPrinter(Console& con) {
  while (!PrinterReady(con)) {
    con.WriteLine();
    con.Write("** ERROR ** : Printer not ready. [R]etry or [C]ancel? ");
    con.Flush();
    char c = 0;
    do {
      c = static_cast<char>(ReadBiosKey(con).Char);
    } while (c != 'R' && c != 'r' && c != 'C' && c != 'c');
    con.Write(std::string(1, c));
    con.WriteLine();
    if (c == 'C' || c == 'c') return false;
  }
  return true;
}

// What is already there under the name: nothing, something that may be
// replaced after a yes, or something that must not be replaced at all.
enum class Existing { None, Replaceable, Directory, Special };

Existing Lookup(const fs::path& p) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(p, ec))) return Existing::None;
  const fs::file_status target = fs::status(p, ec);
  if (fs::is_directory(target)) return Existing::Directory;
  if (fs::exists(target) && !fs::is_regular_file(target)) return Existing::Special;
  return Existing::Replaceable;  // a file, or a link to nothing
}

std::unique_ptr<OutputDestination> OpenFile(Console& con, const ProgramState& st) {
  std::string name = "SCHEDULE.TXT";
  for (;;) {
    PromptFileName(con, "Enter filename: ", name);
    const fs::path target = st.WorkDir / name;
    switch (Lookup(target)) {
      case Existing::None:
        return std::make_unique<FileOutput>(target, name);
      case Existing::Directory:
        con.WriteLine(name + " is a directory. Please enter another name.");
        break;
      case Existing::Special:
        con.WriteLine(name + " is not an ordinary file. Please enter another name.");
        break;
      case Existing::Replaceable: {
        con.Write(name + " already exists. Do you want to overwrite it (Y/N)? ");
        const bool yes = AskYesNo(con);
        con.WriteLine();
        if (yes) return std::make_unique<FileOutput>(target, name);
        break;
      }
    }
  }
}

}  // namespace

std::unique_ptr<OutputDestination> OpenOutput(Console& con, ProgramState& st, std::uint8_t output) {
  if (output == OutputPrinter) {
    if (!WaitForPrinter(con)) return nullptr;
    return std::make_unique<PrinterOutput>(con.ThePrinter());
  }
  if (output == OutputFile) return OpenFile(con, st);
  return std::make_unique<ScreenOutput>(con);
}
