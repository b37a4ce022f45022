#include "core/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "core/charset/memory_hint.h"

namespace skvo::core {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

int kindError(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

int openRetrying(const char* path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The kind of the open file `fd`: 0 for a regular file, else the errno to answer.
int kindOfOpenFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  return kindError(info);
}

#if defined(O_PATH)
// Opens for reading the file that `found` (an O_PATH descriptor) points at. Through
// /proc that is the same file whatever its name names now; where /proc is not mounted,
// the name is opened and kept only when it is still that file.
int reopenForReading(int found, const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  const int fd = openRetrying(("/proc/self/fd/" + std::to_string(found)).c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  const int named = openRetrying(path.c_str(), kFlags);
  if (named < 0) return named;
  struct stat expected {};
  struct stat opened {};
  if (::fstat(found, &expected) != 0 || ::fstat(named, &opened) != 0 ||
      expected.st_dev != opened.st_dev || expected.st_ino != opened.st_ino) {
    ::close(named);
    errno = EINVAL;
    return -1;
  }
  return named;
}
#endif

}  // namespace

FileDescriptor openRegularFile(const std::string& path, int& error) {
  if (path.find('\0') != std::string::npos) {
    error = EINVAL;
    return FileDescriptor(-1);
  }
#if defined(O_PATH)
  // The name is looked up once, into a descriptor that only points at the file (opening
  // nothing, so a device's open has no effect and a FIFO does not see a reader). What it
  // points at is checked, and then that same file is opened for reading through the
  // descriptor: a name swapped meanwhile for a FIFO or a device changes nothing.
  const FileDescriptor found(openRetrying(path.c_str(), O_PATH | O_CLOEXEC));
  if (!found.valid()) {
    error = errno;
    return FileDescriptor(-1);
  }
  if ((error = kindOfOpenFile(found.get())) != 0) return FileDescriptor(-1);
  FileDescriptor file(reopenForReading(found.get(), path));
  if (!file.valid()) {
    error = errno;
    return FileDescriptor(-1);
  }
#else
  // Without O_PATH: looked at before the open, so that a device found there is never
  // opened; the check after it covers a swap in between, which a FIFO survives unread.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    error = errno;
    return FileDescriptor(-1);
  }
  if ((error = kindError(before)) != 0) return FileDescriptor(-1);
  FileDescriptor file(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) {
    error = errno;
    return FileDescriptor(-1);
  }
#endif
  if ((error = kindOfOpenFile(file.get())) != 0) return FileDescriptor(-1);
  return file;
}

std::variant<std::string, ReadError> readWholeFile(const std::string& path, std::size_t maxBytes) {
  int error = 0;
  const FileDescriptor file = openRegularFile(path, error);
  if (!file.valid()) return ReadError{error};
  // One spare byte lets the read that meets the end of the file see it
  // without growing the buffer; a file that grows meanwhile is read to its
  // new end, as far as the bound.
  std::size_t capacity = std::size_t{64} * 1024;
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && info.st_size >= 0) {
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return ReadError{EFBIG};
    if (info.st_size > 0) capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  capacity = std::min(capacity, maxBytes + 1);
  std::string bytes;
  bytes.reserve(capacity);
  charset_detail::adviseHugePages(bytes.data(), capacity);
  bytes.resize(capacity);
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      // Full past the bound: the file holds more than may be read.
      if (length > maxBytes) return ReadError{EFBIG};
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const ssize_t count = ::read(file.get(), bytes.data() + length, bytes.size() - length);
    if (count < 0) {
      if (errno == EINTR) continue;
      return ReadError{errno};
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
  }
  if (length > maxBytes) return ReadError{EFBIG};
  bytes.resize(length);
  return bytes;
}

}  // namespace skvo::core
