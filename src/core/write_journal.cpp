/*
 * Keeps a journal of new files being made, with one locked record file per write in a private
 * folder, so that what a killed write leaves behind can be removed later. begin creates a
 * ".starting" file, locks it, writes the target path and a NUL, then renames it to ".write".
 * Record::made then appends the new file's device and inode. When the Record is destroyed, its
 * record is unlinked while still locked. removeLeftovers scans the folder and skips any record
 * another process still holds locked. It unlinks a recorded file only when the name, owner, type,
 * device and inode all match.
 */
#include "core/write_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

#include "core/file_replace.h"
#include "core/path_names.h"
#include "core/private_directories.h"
#include "core/text_utils.h"
#include "core/write_all.h"

namespace skvo::core {

namespace {

// A record is written under a name of the first kind and renamed to the second once it
// names its file, so that a record is never seen half written.
constexpr std::string_view kStarting = ".starting";
constexpr std::string_view kRecord = ".write";
// At most this many bytes of a record are read; a longer record is cut to this length before it is
// parsed.
constexpr std::size_t kLongestRecord = 8192;

// Draws 16 characters from 36, so names rarely collide. On a collision, the O_EXCL open in begin
// fails and the write goes unrecorded.
std::string uniqueName() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string name;
  for (int i = 0; i < 16; ++i) name += kAlphabet[pick(random)];
  return name;
}

// Reads until the buffer is full, end of file or an error, retrying interrupted reads. On an error
// it keeps what was read so far.
std::string readAll(int fd) {
  std::string bytes(kLongestRecord, '\0');
  std::size_t length = 0;
  while (length < bytes.size()) {
    const ssize_t count = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    length += static_cast<std::size_t>(count);
  }
  bytes.resize(length);
  return bytes;
}

// A record's content: the new file's path, a NUL, and once the file was made,
// "{device} {inode}\n". Anything else names nothing that may be removed.
struct Recorded {
  std::string path;
  unsigned long long device = 0;
  unsigned long long inode = 0;
};

std::optional<Recorded> parseRecord(std::string_view text) {
  const std::size_t nul = text.find('\0');
  // A record with no NUL, or with an empty path, names nothing.
  if (nul == std::string_view::npos || nul == 0) return std::nullopt;
  Recorded recorded{std::string(text.substr(0, nul))};
  const std::string_view rest = text.substr(nul + 1);
  const char* at = rest.data();
  const char* end = rest.data() + rest.size();
  // For example, "/d/x.tmp" NUL "2049 131\n" gives device 2049 and inode 131. A record whose write
  // died before made() has nothing after the NUL, so from_chars fails here and no file is removed.
  auto parsed = std::from_chars(at, end, recorded.device);
  if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != ' ') return std::nullopt;
  parsed = std::from_chars(parsed.ptr + 1, end, recorded.inode);
  // The newline must be the very last byte; anything after it rejects the record.
  if (parsed.ec != std::errc() || parsed.ptr + 1 != end || *parsed.ptr != '\n') return std::nullopt;
  return recorded;
}

// The file a record names, if it is still the one that write made: removed.
bool removeRecordedFile(const Recorded& recorded) {
  if (!isReplacementFileName(pathFileName(recorded.path))) return false;
  struct stat info {};
  // lstat is used so a symbolic link now at the path is not followed and fails the regular-file
  // test. The device and inode must match, so a different file later put under the same name is
  // kept.
  if (::lstat(recorded.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_uid != ::geteuid() ||
      static_cast<unsigned long long>(info.st_dev) != recorded.device ||
      static_cast<unsigned long long>(info.st_ino) != recorded.inode) {
    return false;
  }
  return ::unlink(recorded.path.c_str()) == 0;
}

}  // namespace

void WriteJournal::Record::release() {
  // fd_ is -1 after a move or an earlier release, so releasing twice does nothing.
  if (fd_ < 0) return;
  // Removed while still locked, so no other instance takes it for a leftover meanwhile.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

WriteJournal::Record& WriteJournal::Record::operator=(Record&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

void WriteJournal::Record::made(dev_t device, ino_t inode) {
  if (fd_ < 0) return;
  const std::string identity = std::to_string(static_cast<unsigned long long>(device)) + " " +
                               std::to_string(static_cast<unsigned long long>(inode)) + "\n";
  // A failed write is ignored. The record then has no identity, and its file is left in place at
  // the next cleanup.
  [[maybe_unused]] const bool written = writeAll(fd_, identity);
}

std::optional<WriteJournal::Record> WriteJournal::begin(const std::string& newFile) const {
  // A NUL would cut the recorded path short, since the NUL ends the path in the record. A true
  // result from createPrivateDirectories is treated as failure.
  if (newFile.find('\0') != std::string::npos || createPrivateDirectories(folder_)) {
    return std::nullopt;
  }
  const std::string name = folder_ + "/" + uniqueName();
  const std::string starting = name + std::string(kStarting);
  int fd = -1;
  do {
    // O_EXCL refuses a name that already exists, and O_NOFOLLOW refuses a link put in its place.
    fd = ::open(starting.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  const std::string record = name + std::string(kRecord);
  // The lock is taken before the rename, so the ".write" name never appears unlocked while this
  // write runs.
  if (::flock(fd, LOCK_EX) != 0 || !writeAll(fd, newFile + std::string(1, '\0')) ||
      ::rename(starting.c_str(), record.c_str()) != 0) {
    ::unlink(starting.c_str());
    ::close(fd);
    return std::nullopt;
  }
  // The Record keeps the descriptor open, and with it the lock, until it is released.
  return Record(fd, record);
}

std::vector<std::string> WriteJournal::removeLeftovers() const {
  std::vector<std::string> removed;
  struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
  };
  const std::unique_ptr<DIR, CloseFolder> folder(::opendir(folder_.c_str()));
  if (!folder) return removed;
  // The "." and ".." entries are skipped because they end in neither suffix.
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name = entry->d_name;
    const bool record = endsWith(name, kRecord);
    if (!record && !endsWith(name, kStarting)) continue;
    const std::string path = folder_ + "/" + std::string(name);
    // O_NONBLOCK keeps the open from hanging on a FIFO put under a record's name; fstat then
    // rejects it as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // Held by a running write, or not a record of this user's: left alone.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    // A leftover ".starting" file is only unlinked. begin returns only after the rename, so no new
    // file can have been made under it.
    if (record) {
      if (const auto recorded = parseRecord(readAll(fd));
          recorded && removeRecordedFile(*recorded)) {
        removed.push_back(recorded->path);
      }
    }
    ::unlink(path.c_str());
    ::close(fd);
  }
  return removed;
}

}  // namespace skvo::core
