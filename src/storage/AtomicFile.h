#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The step at which an atomic write failed, and the errno it gave.
struct AtomicWriteFailure {
  enum class Step : std::uint8_t { Create, Write, Replace };
  Step Where = Step::Create;
  int Errno = 0;
  // "create", "write" or "replace", for messages.
  std::string_view What() const;
};

// A file written under a temporary name and renamed over its target once it
// is complete and flushed to disk, so the target holds either its old
// contents or all of the new ones. Dropped before Commit() succeeds, the
// writer removes its temporary file and leaves the target untouched.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter() { Discard(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file; exclusive refuses one that already exists
  // (Failure() then holds EEXIST, so a caller may try another name).
  bool Create(const std::filesystem::path& temp, bool exclusive = false, ::mode_t mode = 0644);
  bool Append(std::span<const std::uint8_t> bytes);
  bool Append(std::string_view text) {
    return Append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // Flushes the temporary file to disk, closes it and renames it over target.
  bool Commit(const std::filesystem::path& target);
  // Closes and removes the temporary file, if any.
  void Discard();
  // What went wrong in the last failed step.
  const std::optional<AtomicWriteFailure>& Failure() const { return failure_; }

 private:
  bool Fail(AtomicWriteFailure::Step where, int err);

  std::filesystem::path temp_;
  int fd_ = -1;
  std::optional<AtomicWriteFailure> failure_;
};

// Writes bytes to a temporary file beside target, flushes it to disk and
// renames it over target, so a crash or a full disk never leaves a half-written
// target. On failure the target is untouched, the temporary file is removed
// and error says in a few words what went wrong.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string& error);
