#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace skvo::core {

// Owns an open file descriptor and closes it on every way out of a scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens the regular file at `path` read-only (following symbolic links),
// retrying on EINTR. Whatever else the name points to fails without being
// opened: a directory with EISDIR, a FIFO, socket or device with EINVAL. The
// name is looked up once and the file checked is the file opened, so a name
// swapped for a FIFO or a device between the check and the open is not opened
// either (where the system has O_PATH; elsewhere the open never blocks and the
// descriptor is checked again). A path with a NUL byte fails with EINVAL: the
// system call would stop at the NUL and open another file.
[[nodiscard]] FileDescriptor openRegularFile(const std::string& path, int& error);

// The whole content of the regular file at `path`, or the errno of the failure
// (see openRegularFile; EFBIG when it holds more than `maxBytes`). Sized from
// the file's length; files that report none (procfs and the like) are read as
// they grow, up to the same bound.
struct ReadError {
  int errorNumber;
};
[[nodiscard]] std::variant<std::string, ReadError> readWholeFile(const std::string& path,
                                                                 std::size_t maxBytes);

}  // namespace skvo::core
