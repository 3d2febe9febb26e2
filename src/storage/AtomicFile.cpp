#include "storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

std::string_view AtomicWriteFailure::What() const {
  switch (Where) {
    case Step::Create: return "create";
    case Step::Write: return "write";
    case Step::Replace: return "replace";
  }
  return "write";
}

bool AtomicFileWriter::Create(const std::filesystem::path& temp, bool exclusive, ::mode_t mode) {
  Discard();
  failure_.reset();
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  fd_ = ::open(temp.c_str(), flags, mode);
  if (fd_ < 0) return Fail(AtomicWriteFailure::Step::Create, errno);
  temp_ = temp;
  return true;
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

bool AtomicFileWriter::Commit(const std::filesystem::path& target) {
  if (fd_ < 0) return Fail(AtomicWriteFailure::Step::Write, EBADF);
  if (::fsync(fd_) != 0) return Fail(AtomicWriteFailure::Step::Write, errno);
  if (::close(std::exchange(fd_, -1)) != 0) return Fail(AtomicWriteFailure::Step::Write, errno);
  if (std::rename(temp_.c_str(), target.c_str()) != 0) return Fail(AtomicWriteFailure::Step::Replace, errno);
  temp_.clear();
  return true;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool AtomicFileWriter::Fail(AtomicWriteFailure::Step where, int err) {
  failure_ = AtomicWriteFailure{where, err};
  return false;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string& error) {
  std::filesystem::path temp = target;
  temp += ".tmp";
  AtomicFileWriter file;
  if (file.Create(temp) && file.Append(bytes) && file.Commit(target)) return true;
  error = std::strerror(file.Failure()->Errno);
  return false;
}
