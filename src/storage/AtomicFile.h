#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The step at which an atomic write failed, and the errno it gave.
struct AtomicWriteFailure {
  // ReadOnlyDirectory: the temporary file cannot be made in Directory
  // (EACCES or EROFS), whatever the target itself allows.
  enum class Step : std::uint8_t { Create, Write, Replace, Busy, ReadOnly, ReadOnlyDirectory };
  Step Where = Step::Create;
  int Errno = 0;
  std::string Directory;  // with ReadOnlyDirectory: the directory, as an absolute path
  // True when Describe has words of its own for the failure (busy, read-only),
  // not only the system's reason.
  bool Worded() const { return Where == Step::Busy || Where == Step::ReadOnly || Where == Step::ReadOnlyDirectory; }
  // "create", "write" or "replace", for messages.
  std::string_view What() const;
  // One line, without a final point, saying what went wrong with the file
  // called name: "SCHED0.DAT is being saved by another ClassPlan; try again",
  // "cannot write SCHED0.DAT (No space left on device)", "cannot save
  // SCHED0.DAT: the directory /home/ann/plans is read-only".
  std::string Describe(std::string_view name) const;
};

// How long a save waits for another ClassPlan's save in the same directory
// to end before it reports the file as busy.
inline constexpr std::chrono::milliseconds SaveLockWait{1500};

// A file written under a temporary name and renamed over its target once it
// is complete and flushed to disk, so the target holds either its old
// contents or all of the new ones. Dropped before Commit() succeeds, the
// writer removes its temporary file and leaves the target untouched.
//
// The temporary file is ".<target name>.<8 hex digits>.tmp" in the target's
// directory, created exclusively and never through a link, so nothing planted
// at that name is written, followed or destroyed. The save holds an advisory
// lock on its temporary file until it is renamed or removed, so no other
// save takes it for stale and a second save of the same target reports the
// file busy; the directory's lock is held only while a save looks at the
// temporary files and creates its own, so saves of other files go on. The
// name is known to the signal handlers, which remove the file if the program
// must end at once.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter() { Discard(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Starts a save of target: refuses a read-only target, removes temporary
  // files that earlier runs left for target and creates this save's own;
  // while another save of target is under way it waits for it up to
  // lockWait, then reports the file busy.
  bool Create(const std::filesystem::path& target, std::chrono::milliseconds lockWait = SaveLockWait);
  bool Append(std::span<const std::uint8_t> bytes);
  bool Append(std::string_view text) {
    return Append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // Flushes the temporary file to disk, gives it the mode (and where allowed
  // the owner) of the file it replaces, renames it over the target and
  // flushes the directory.
  bool Commit();
  // Closes and removes the temporary file, if any, and gives up the lock.
  void Discard();
  // What went wrong in the last failed step.
  const std::optional<AtomicWriteFailure>& Failure() const { return failure_; }
  const std::filesystem::path& Target() const { return target_; }

 private:
  bool Fail(AtomicWriteFailure::Step where, int err);
  void Unlock();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  int lockFd_ = -1;
  int registered_ = -1;
  std::optional<AtomicWriteFailure> failure_;
};

// Writes bytes to a temporary file beside target, flushes it to disk and
// renames it over target, so a crash or a full disk never leaves a half-written
// target. On failure the target is untouched, the temporary file is removed
// and error says in a few words what went wrong ("No space left on device",
// "the file is read-only"), for a message that names the file itself.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string& error);
// The same, giving the failure itself so the caller can word the message.
std::optional<AtomicWriteFailure> WriteFileAtomically(const std::filesystem::path& target,
                                                      std::span<const std::uint8_t> bytes);

// True when file (a bare name) is a temporary file of a save of target (a
// bare name): one this writer makes, or one of the hidden ".<name>.<digits>.tmp"
// files of earlier versions.
bool IsTemporaryFileOf(std::string_view file, std::string_view target);
// Removes the temporary files that runs ended by SIGKILL or a power loss left
// in dir: those of this writer's form for any name (the command line writes
// names of any case), and those of earlier forms for the names of the 8.3
// form in capitals. A save under way keeps its own.
void RemoveStaleTemporaryFiles(const std::filesystem::path& dir);
// Removes the temporary files of the saves under way. Only async-signal-safe
// calls: the termination handlers call it before ending the process at once.
void RemoveTemporaryFilesNow() noexcept;
