/*
 * Builds the filesystem fixtures the unit tests need (self-deleting temporary folders, FIFOs,
 * socket files with no listener, sparse files) and a thread-safe event recorder.
 * RecordingSink::emit appends under the mutex, wakes any waitFor sleeping on the condition
 * variable, then runs the optional onEmit hook. count, total, events and waitFor all read the same
 * vector under the same mutex.
 */
#include "test_support.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace skvo::test {

// mkdtemp replaces the trailing XXXXXX in place, so the pattern is edited through data() and then
// kept as the folder's path.
TempDir::TempDir(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void makeFifo(const std::filesystem::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category());
}

void makeSocketFile(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // copy writes no terminator. The zeroed address and the strictly-smaller check together leave at
  // least one NUL byte after the name.
  if (name.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  name.copy(address.sun_path, name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category());
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // errno is saved before close, which may overwrite it, so the thrown error reports bind's own
  // failure.
  const int error = errno;
  ::close(fd);  // the file stays
  if (bound != 0) throw std::system_error(error, std::generic_category());
}

void makeSparseFile(const std::filesystem::path& path, std::uintmax_t size) {
  // Creates or truncates the file first; resize_file then extends it to size without writing any
  // data.
  writeBytes(path, "");
  std::filesystem::resize_file(path, size);
}

void RecordingSink::emit(const std::string& event, const std::string& jsonPayload) {
  {
    const std::lock_guard lock(mutex_);
    events_.push_back({event, jsonPayload});
  }
  // The lock is already released here. That lets waiters run, and lets an onEmit hook call
  // events() or count() without deadlocking on the non-recursive mutex.
  changed_.notify_all();
  if (onEmit) onEmit();
}

std::vector<RecordedEvent> RecordingSink::events() const {
  const std::lock_guard lock(mutex_);
  return events_;
}

std::size_t RecordingSink::count(const std::string& nameAndPayload) const {
  const std::lock_guard lock(mutex_);
  return countLocked(nameAndPayload);
}

std::size_t RecordingSink::total() const {
  const std::lock_guard lock(mutex_);
  return events_.size();
}

bool RecordingSink::waitFor(const std::string& nameAndPayload, std::size_t count,
                            std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  // The predicate is rechecked on each wakeup. At the deadline wait_for returns the predicate's
  // last value, so false means fewer than count matches arrived in time.
  return changed_.wait_for(lock, deadline, [&] { return countLocked(nameAndPayload) >= count; });
}

std::size_t RecordingSink::countLocked(const std::string& nameAndPayload) const {
  std::size_t n = 0;
  for (const RecordedEvent& event : events_) {
    // An event matches by its joined form: name "saved" with payload "{}" counts toward "saved
    // {}".
    n += event.name + " " + event.payload == nameAndPayload ? 1 : 0;
  }
  return n;
}

}  // namespace skvo::test
