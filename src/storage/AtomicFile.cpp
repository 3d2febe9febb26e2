#include "storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The temporary files of the saves under way, for the signal handlers: fixed
// storage, a place claimed atomically (saves may run on several threads in
// the tests) and marked ready only once its path is complete. Lock-free
// atomics are safe to read in a signal handler.
struct PendingTemporary {
  std::array<char, PATH_MAX> Path{};
  std::atomic<int> State{0};  // 0 free, 1 being filled, 2 ready
};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<PendingTemporary, 8> gPending;

int Register(const fs::path& p) {
  const std::string& s = p.native();
  if (s.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < gPending.size(); ++i) {
    int expected = 0;
    if (!gPending[i].State.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(gPending[i].Path.data(), s.c_str(), s.size() + 1);
    gPending[i].State.store(2);
    return static_cast<int>(i);
  }
  return -1;
}

void Unregister(int& slot) {
  if (slot >= 0) gPending[static_cast<std::size_t>(slot)].State.store(0);
  slot = -1;
}

fs::path DirectoryOf(const fs::path& target) {
  fs::path dir = target.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// The advisory lock every save takes on its directory. -1 with errno set when
// it cannot be had: EWOULDBLOCK when another save holds it past wait, else
// the reason the directory could not be opened or locked.
int LockDirectory(const fs::path& dir, std::chrono::milliseconds wait) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      errno = err;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The target part of ".<target>.<1 to 10 hex digits>.tmp", empty otherwise.
std::string_view TemporaryTarget(std::string_view file) {
  constexpr std::string_view suffix = ".tmp";
  if (file.size() < 1 + 1 + 1 + 1 + suffix.size() || file.front() != '.' || !file.ends_with(suffix)) return {};
  const std::string_view inner = file.substr(1, file.size() - 1 - suffix.size());
  const std::size_t dot = inner.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  const std::string_view digits = inner.substr(dot + 1);
  if (digits.empty() || digits.size() > 10) return {};
  for (char c : digits)
    if (!IsHexDigit(c)) return {};
  return inner.substr(0, dot);
}

// The form this writer gives its temporary files, ".<target>.<8 hex>.tmp":
// left behind, such a file is ClassPlan's whatever its target is called (the
// command line writes any name, in any case).
bool IsCurrentForm(std::string_view file) {
  constexpr std::size_t tail = 1 + 8 + 4;  // ".<8 hex>.tmp"
  return !TemporaryTarget(file).empty() && file.size() > tail && file[file.size() - tail] == '.';
}

// The names ClassPlan saves: SCHED.PRF, the slot files and the typed output
// names, all of the 8.3 form in capitals and digits.
bool IsClassPlanName(std::string_view name) {
  auto plain = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (char c : base)
    if (!plain(c)) return false;
  for (char c : ext)
    if (!plain(c)) return false;
  return true;
}

// Whether a save under way writes the file at p: every writer holds a lock
// on its temporary file until the file is renamed or removed, and a lock dies
// with its process, so a file left by a run that was killed is not held.
bool HeldByLiveWriter(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// Removes what matches, never a directory and never the temporary file of a
// save under way; true when such a live one matched.
template <typename Match>
bool RemoveTemporaries(const fs::path& dir, Match match) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool live = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (!match(name)) continue;
    const fs::path p = dir / std::string(name);
    struct stat sb {};
    if (::lstat(p.c_str(), &sb) != 0 || S_ISDIR(sb.st_mode)) continue;
    if (S_ISREG(sb.st_mode) && HeldByLiveWriter(p)) {
      live = true;
      continue;
    }
    ::unlink(p.c_str());
  }
  ::closedir(d);
  return live;
}

std::string HexName() {
  thread_local std::random_device rd;
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
  return buf;
}

}  // namespace

std::string_view AtomicWriteFailure::What() const {
  switch (Where) {
    case Step::Create: return "create";
    case Step::Write: return "write";
    case Step::Replace: return "replace";
    case Step::Busy:
    case Step::ReadOnly: return "replace";
    case Step::ReadOnlyDirectory: return "create";
  }
  return "write";
}

std::string AtomicWriteFailure::Describe(std::string_view name) const {
  const std::string n(name);
  switch (Where) {
    case Step::Busy: return n + " is being saved by another ClassPlan; try again";
    case Step::ReadOnly: return n + " is read-only and cannot be overwritten";
    case Step::ReadOnlyDirectory: return "cannot save " + n + ": the directory " + Directory + " is read-only";
    default: return "cannot " + std::string(What()) + " " + n + " (" + std::strerror(Errno) + ")";
  }
}

bool AtomicFileWriter::Create(const fs::path& target, std::chrono::milliseconds lockWait) {
  Discard();
  failure_.reset();
  target_ = target;
  const fs::path dir = DirectoryOf(target);
  const std::string name = target.filename().string();
  const auto deadline = std::chrono::steady_clock::now() + lockWait;

  // The directory's lock is held only while this save looks at the
  // temporary files and makes its own, so that two saves of one file cannot
  // both begin; it is given up before the writing, so a long write never
  // holds up the saves of other files.
  for (;;) {
    const auto left =
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                 std::chrono::milliseconds(0));
    lockFd_ = LockDirectory(dir, left);
    if (lockFd_ < 0) {
      const int err = errno;
      if (err == EWOULDBLOCK) return Fail(AtomicWriteFailure::Step::Busy, err);
      // No directory, nothing to write into. A directory that cannot be
      // locked (no read permission, a file system without locks) is saved
      // into all the same.
      if (err == ENOENT || err == ENOTDIR) return Fail(AtomicWriteFailure::Step::Create, err);
    }

    struct stat sb {};
    if (::stat(target.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) &&
        ((sb.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
      return Fail(AtomicWriteFailure::Step::ReadOnly, EACCES);

    // Stale temporary files of this target go; one that another save is
    // writing means this file is being saved: wait for that save to end.
    const bool saving =
        lockFd_ >= 0 && RemoveTemporaries(dir, [&](std::string_view f) { return IsTemporaryFileOf(f, name); });
    if (!saving) break;
    Unlock();
    if (std::chrono::steady_clock::now() >= deadline) return Fail(AtomicWriteFailure::Step::Busy, EWOULDBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = dir / ("." + name + "." + HexName() + ".tmp");
    registered_ = Register(candidate);
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temp_ = candidate;
      // Marks the file as this save's until it is renamed or removed.
      (void)::flock(fd_, LOCK_EX | LOCK_NB);
      Unlock();
      return true;
    }
    const int err = errno;
    Unregister(registered_);
    if (err == EACCES || err == EROFS) {
      // The target may be writable: it is the directory that takes no file.
      Fail(AtomicWriteFailure::Step::ReadOnlyDirectory, err);
      std::error_code ec;
      const fs::path shown = fs::absolute(dir, ec).lexically_normal();
      failure_->Directory = (ec ? dir : shown).string();
      if (failure_->Directory.size() > 1 && failure_->Directory.back() == '/') failure_->Directory.pop_back();
      return false;
    }
    if (err != EEXIST) return Fail(AtomicWriteFailure::Step::Create, err);
  }
  return Fail(AtomicWriteFailure::Step::Create, EEXIST);
}

bool AtomicFileWriter::Append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return Fail(AtomicWriteFailure::Step::Write, EBADF);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(AtomicWriteFailure::Step::Write, n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return Fail(AtomicWriteFailure::Step::Write, EBADF);
  // The new file keeps the permissions of the one it replaces (and its owner
  // and group where this user may set them); a new file gets the umask's.
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd_, old.st_mode & 07777);
  }
  if (::fsync(fd_) != 0) return Fail(AtomicWriteFailure::Step::Write, errno);
  // Renamed while still open, so its lock keeps another save from taking it
  // for stale until it is the target.
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(AtomicWriteFailure::Step::Replace, errno);
  temp_.clear();
  Unregister(registered_);
  if (::close(std::exchange(fd_, -1)) != 0) return Fail(AtomicWriteFailure::Step::Write, errno);
  // The rename itself reaches the disk only with the directory.
  const int dirFd = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  Unregister(registered_);
  Unlock();
}

void AtomicFileWriter::Unlock() {
  if (lockFd_ >= 0) ::close(std::exchange(lockFd_, -1));  // closing releases the lock
}

// Every failure ends the save: Discard removes the temporary file and gives
// up the directory's lock, so no failing step needs to do either itself.
bool AtomicFileWriter::Fail(AtomicWriteFailure::Step where, int err) {
  failure_ = AtomicWriteFailure{where, err, {}};
  Discard();
  return false;
}

std::optional<AtomicWriteFailure> WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
  AtomicFileWriter file;
  if (file.Create(target) && file.Append(bytes) && file.Commit()) return std::nullopt;
  return file.Failure();
}

bool WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& error) {
  const auto failure = WriteFileAtomically(target, bytes);
  if (!failure) return true;
  switch (failure->Where) {
    case AtomicWriteFailure::Step::Busy: error = "another ClassPlan is saving in this directory; try again"; break;
    case AtomicWriteFailure::Step::ReadOnly: error = "the file is read-only"; break;
    case AtomicWriteFailure::Step::ReadOnlyDirectory:
      error = "the directory " + failure->Directory + " is read-only";
      break;
    default: error = std::strerror(failure->Errno);
  }
  return false;
}

bool IsTemporaryFileOf(std::string_view file, std::string_view target) {
  return !target.empty() && TemporaryTarget(file) == target;
}

void RemoveStaleTemporaryFiles(const fs::path& dir) {
  const int lock = LockDirectory(dir, std::chrono::milliseconds(0));
  if (lock < 0) return;
  RemoveTemporaries(dir, [](std::string_view f) {
    const std::string_view target = TemporaryTarget(f);
    return !target.empty() && (IsClassPlanName(target) || IsCurrentForm(f));
  });
  ::close(lock);
}

void RemoveTemporaryFilesNow() noexcept {
  for (PendingTemporary& p : gPending)
    if (p.State.load() == 2) ::unlink(p.Path.data());
}
