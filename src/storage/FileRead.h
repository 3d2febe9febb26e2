#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Why a file could not be read: it is not there, it is no ordinary file (a
// directory, a FIFO, a device), it holds more than the reader takes, or a
// read failed (Errno says why: EIO from a failing disk, EACCES, ...).
struct FileReadFailure {
  enum class Kind : std::uint8_t { Missing, NotOrdinary, TooLarge, Failed };
  Kind What = Kind::Failed;
  int Errno = 0;
  // One line without a final point naming the file as shown: "X does not
  // exist", "X is not an ordinary file", "X is too large", "cannot read X:
  // Input/output error".
  std::string Describe(std::string_view name) const;
};

// The bytes of a file, or why they could not be had.
struct FileContents {
  std::string Bytes;
  std::optional<FileReadFailure> Failure;
  explicit operator bool() const { return !Failure; }
};

// What a reader does with a file longer than its limit.
enum class PastLimit : std::uint8_t {
  Refuse,  // the file is too large: nothing is read
  Cut,     // only the first limit bytes are read
};

// Reads an ordinary file (following links) with plain POSIX reads, at most
// limit bytes, so a huge file costs no memory and a failing read is a reason
// instead of an exception. The file is opened without blocking and checked on
// the open descriptor, so a FIFO or device planted at the name is never waited
// for or read.
FileContents ReadFileBounded(const std::filesystem::path& path, std::size_t limit, PastLimit past = PastLimit::Refuse);
