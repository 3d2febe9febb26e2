#include "storage/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

FileContents Fail(FileReadFailure::Kind kind, int err = 0) { return {{}, FileReadFailure{kind, err}}; }

// Closes the descriptor on every way out.
struct Descriptor {
  int Fd;
  ~Descriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

std::string FileReadFailure::Describe(std::string_view name) const {
  const std::string n(name);
  switch (What) {
    case Kind::Missing: return n + " does not exist";
    case Kind::NotOrdinary: return n + " is not an ordinary file";
    case Kind::TooLarge: return n + " is too large";
    case Kind::Failed: break;
  }
  return "cannot read " + n + ": " + std::strerror(Errno);
}

FileContents ReadFileBounded(const std::filesystem::path& path, std::size_t limit, PastLimit past) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.Fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return Fail(FileReadFailure::Kind::Missing, err);
    if (err == EISDIR || err == ENXIO) return Fail(FileReadFailure::Kind::NotOrdinary, err);
    return Fail(FileReadFailure::Kind::Failed, err);
  }
  struct stat sb {};
  if (::fstat(file.Fd, &sb) != 0) return Fail(FileReadFailure::Kind::Failed, errno);
  if (!S_ISREG(sb.st_mode)) return Fail(FileReadFailure::Kind::NotOrdinary);
  const int flags = ::fcntl(file.Fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(file.Fd, F_SETFL, flags & ~O_NONBLOCK);

  const auto size = static_cast<std::uintmax_t>(sb.st_size);
  if (past == PastLimit::Refuse && size > limit) return Fail(FileReadFailure::Kind::TooLarge);

  // The size is a hint (files under /proc say 0, a file may grow while it is
  // read): one byte past the limit is asked for to tell a file that is too
  // large from one that is exactly the limit.
  const std::size_t want = past == PastLimit::Refuse && limit < SIZE_MAX ? limit + 1 : limit;
  FileContents out;
  out.Bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(size, want)));
  std::size_t done = 0;
  char probe[4096];
  for (;;) {
    // Reads into the buffer while it has room, then into a small probe, so a
    // file whose size was right costs no more than its bytes.
    const bool room = done < out.Bytes.size();
    char* into = room ? out.Bytes.data() + done : probe;
    const std::size_t ask = room ? out.Bytes.size() - done : std::min(sizeof probe, want - done);
    if (ask == 0) break;
    const ssize_t n = ::read(file.Fd, into, ask);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(FileReadFailure::Kind::Failed, errno);
    if (n == 0) break;
    if (!room) out.Bytes.append(probe, static_cast<std::size_t>(n));
    done += static_cast<std::size_t>(n);
  }
  if (past == PastLimit::Refuse && done > limit) return Fail(FileReadFailure::Kind::TooLarge);
  out.Bytes.resize(done);
  return out;
}
