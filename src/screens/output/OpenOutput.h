#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "console/Console.h"
#include "formats/TextOutput.h"
#include "screens/ProgramState.h"

// One opened destination of the schedule browser. Text written before
// Finish() is not final: a file is written beside its target and renamed on
// success; a print job is streamed to the printer and completed (printed)
// only on Finish().
class OutputDestination : public TextOutput {
 public:
  virtual bool IsScreen() const { return false; }
  // The name of the file written, as the user typed it; empty for the
  // screen and the printer.
  virtual std::string FileName() const { return {}; }
  // Completes the output; a one-line reason when it failed, now or in an
  // earlier write.
  virtual Result<> Finish() = 0;
  // Drops what was written instead: no file is created or replaced, no job
  // is sent, and no temporary file is left.
  virtual void Abandon() {}
};

// Opens the destination, with the printer and file-name conversations.
// nullptr when the user cancelled.
std::unique_ptr<OutputDestination> OpenOutput(Console& con, ProgramState& st, Destination output);

// What is already there under the name of a file to write: nothing,
// something that may be replaced after a yes, or something that must not be
// replaced at all.
enum class ExistingFile { None, Replaceable, Directory, Special };
ExistingFile LookupFileToWrite(const std::filesystem::path& p);
