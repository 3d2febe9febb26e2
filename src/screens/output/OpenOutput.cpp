#include "screens/output/OpenOutput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/Cp437.h"
#include "console/Helpers.h"
#include "console/LineEditor.h"
#include "storage/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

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
  Result<> Finish() override { return {}; }

 private:
  Console& con_;
};

// Streams the text as UTF-8 to one print job in pieces of 64 KiB, so a long
// job is never held whole. The job is opened with its first piece, and
// nothing of it is printed unless Finish() completes it: abandoned or
// failed, it is withdrawn.
class PrinterOutput : public OutputDestination {
 public:
  explicit PrinterOutput(Printer& printer) : printer_(printer) {}
  void Write(std::string_view cp437) override {
    if (Failed()) return;
    AppendCp437AsUtf8(buffer_, cp437);
    if (buffer_.size() >= PieceSize) Send();
  }
  Result<> State() const override { return state_; }
  Result<> Finish() override {
    if (finished_) return state_;
    finished_ = true;
    if (Send()) Check(job_->Finish());
    job_.reset();
    return state_;
  }
  void Abandon() override {
    finished_ = true;
    job_.reset();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t PieceSize = 64 * 1024;

  bool Send() {
    if (!job_) job_ = printer_.StartJob();
    Check(job_->Send(buffer_));
    buffer_.clear();
    if (Failed()) job_.reset();
    return !Failed();
  }

  void Check(const Result<>& r) {
    if (!r && !Failed()) state_ = Failure{r.Reason().empty() ? "Printing failed." : r.Reason()};
  }

  Printer& printer_;
  std::unique_ptr<PrintJob> job_;
  std::string buffer_;
  bool finished_ = false;
  Result<> state_;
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
    AppendCp437AsUtf8(buffer_, cp437);
    if (buffer_.size() >= FlushSize) Drain();
  }
  Result<> State() const override { return state_; }
  std::string FileName() const override { return name_; }

  Result<> Finish() override {
    if (!finished_ && !Failed()) Commit();
    finished_ = true;
    if (Failed()) Discard();
    return state_;
  }
  void Abandon() override {
    finished_ = true;
    Discard();
  }

 private:
  static constexpr std::size_t FlushSize = 64 * 1024;

  void Create() {
    if (!file_.Create(target_)) Fail();
  }

  void Commit() {
    if (Drain() && !file_.Commit()) Fail();
  }

  bool Drain() {
    if (!file_.Append(buffer_)) {
      Fail();
      Discard();
      return false;
    }
    buffer_.clear();
    return true;
  }

  void Fail() {
    const AtomicWriteFailure& failure = *file_.Failure();
    if (Failed()) return;
    if (failure.Worded())
      state_ = Failure{failure.Describe(name_) + "."};
    else
      state_ =
          Failure{"Cannot " + std::string(failure.What()) + " " + name_ + ": " + std::strerror(failure.Errno) + "."};
  }

  void Discard() {
    file_.Discard();
    buffer_.clear();
  }

  fs::path target_;
  std::string name_;
  AtomicFileWriter file_;
  bool finished_ = false;
  std::string buffer_;
  Result<> state_;
};

// Draws on the status line and puts the cursor back where the text goes on.
template <typename Draw>
void OnStatusLine(Console& con, Draw draw) {
  const int column = con.CursorColumn(), row = con.CursorRow();
  draw();
  con.MoveCursor(column, row);
}

// Asks to retry until the printer is ready; false when the user cancels.
// The status line says why, when the printer can tell; Esc cancels like C.
bool WaitForPrinter(Console& con) {
  bool reasonShown = false;
  auto clearReason = [&] {
    if (reasonShown) OnStatusLine(con, [&] { ClearStatusLine(con); });
  };
  while (!PrinterReady(con)) {
    con.WriteLine();
    const std::string why = con.ThePrinter().NotReadyReason();
    if (!why.empty()) OnStatusLine(con, [&] { ShowStatusLine(con, why); });
    reasonShown = reasonShown || !why.empty();
    con.Write("** ERROR ** : Printer not ready. [R]etry or [C]ancel? ");
    con.Flush();
    constexpr char Esc = static_cast<char>(Key::Esc.Char);
    char c = 0;
    do {
      c = static_cast<char>(ReadBiosKey(con).Char);
    } while (c != 'R' && c != 'r' && c != 'C' && c != 'c' && c != Esc);
    if (c == Esc) c = 'C';
    con.Write(std::string(1, c));
    con.WriteLine();
    if (c == 'C' || c == 'c') {
      clearReason();
      return false;
    }
  }
  clearReason();
  return true;
}

std::unique_ptr<OutputDestination> OpenFile(Console& con, const ProgramState& st) {
  std::string name = "SCHEDULE.TXT";
  for (;;) {
    PromptFileName(con, "Enter filename: ", name);
    const fs::path target = st.WorkDir / name;
    switch (LookupFileToWrite(target)) {
      case ExistingFile::None: return std::make_unique<FileOutput>(target, name);
      case ExistingFile::Directory: con.WriteLine(name + " is a directory. Please enter another name."); break;
      case ExistingFile::Special: con.WriteLine(name + " is not an ordinary file. Please enter another name."); break;
      case ExistingFile::Replaceable: {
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

ExistingFile LookupFileToWrite(const fs::path& p) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(p, ec))) return ExistingFile::None;
  const fs::file_status target = fs::status(p, ec);
  if (fs::is_directory(target)) return ExistingFile::Directory;
  if (fs::exists(target) && !fs::is_regular_file(target)) return ExistingFile::Special;
  return ExistingFile::Replaceable;  // a file, or a link to nothing
}

std::unique_ptr<OutputDestination> OpenOutput(Console& con, ProgramState& st, Destination output) {
  if (output == Destination::Printer) {
    if (!WaitForPrinter(con)) return nullptr;
    return std::make_unique<PrinterOutput>(con.ThePrinter());
  }
  if (output == Destination::File) return OpenFile(con, st);
  return std::make_unique<ScreenOutput>(con);
}
