#include "core/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/charset/memory_hint.h"

namespace skvo::core {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor openForReading(const std::string& path, int& error) {
  if (path.find('\0') != std::string::npos) {
    error = EINVAL;
    return FileDescriptor(-1);
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  error = fd < 0 ? errno : 0;
  return FileDescriptor(fd);
}

std::variant<std::string, ReadError> readWholeFile(const std::string& path) {
  int error = 0;
  const FileDescriptor file = openForReading(path, error);
  if (!file.valid()) return ReadError{error};
  // One spare byte lets the read that meets the end of the file see it
  // without growing the buffer; a file that grows meanwhile is read to its
  // new end.
  std::size_t capacity = std::size_t{64} * 1024;
  struct stat info {};
  if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  std::string bytes;
  bytes.reserve(capacity);
  charset_detail::adviseHugePages(bytes.data(), capacity);
  bytes.resize(capacity);
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count = ::read(file.get(), bytes.data() + length, bytes.size() - length);
    if (count < 0) {
      if (errno == EINTR) continue;
      return ReadError{errno};
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace skvo::core
