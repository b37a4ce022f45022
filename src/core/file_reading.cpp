#include "core/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "core/charset/memory_hint.h"

namespace skvo::core {

namespace {

int kindError(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor openRegularFile(const std::string& path, int& error) {
  if (path.find('\0') != std::string::npos) {
    error = EINVAL;
    return FileDescriptor(-1);
  }
  // Looked at before the open, so that a device is never opened at all (opening
  // some has effects of its own); the check after it covers a swap in between.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    error = errno;
    return FileDescriptor(-1);
  }
  if ((error = kindError(before)) != 0) return FileDescriptor(-1);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return FileDescriptor(-1);
  }
  FileDescriptor file(fd);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    error = errno;
    return FileDescriptor(-1);
  }
  if ((error = kindError(opened)) != 0) return FileDescriptor(-1);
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
