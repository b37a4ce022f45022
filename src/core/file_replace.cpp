#include "core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>

#include "core/path_names.h"
#include "core/text_utils.h"
#include "core/write_all.h"
#include "core/write_journal.h"

namespace skvo::core {

namespace {

constexpr std::size_t kLongestFileName = 255;
constexpr std::string_view kMarker = ".skvo-";
constexpr std::size_t kUniqueLength = 8;

std::string uniqueLetters() {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string letters;
  for (std::size_t i = 0; i < kUniqueLength; ++i) letters += kAlphabet[pick(random)];
  return letters;
}

}  // namespace

std::string replacementFileName(std::string_view fileName, std::string_view unique) {
  const std::size_t room = kLongestFileName - 1 - kMarker.size() - unique.size();
  std::size_t kept = 0;
  while (kept < fileName.size()) {
    const std::size_t length = std::max<std::size_t>(1, utf8CharacterLength(fileName.substr(kept)));
    if (kept + length > room) break;
    kept += length;
  }
  return "." + std::string(fileName.substr(0, kept)) + std::string(kMarker) + std::string(unique);
}

bool isReplacementFileName(std::string_view fileName) {
  const std::size_t tail = kMarker.size() + kUniqueLength;
  if (fileName.size() < 1 + tail || fileName.front() != '.') return false;
  const std::string_view end = fileName.substr(fileName.size() - tail);
  if (!startsWith(end, kMarker)) return false;
  for (const char c : end.substr(kMarker.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes,
                                       const WriteJournal* journal) {
  if (path.find('\0') != std::string::npos) return osErrorText(EINVAL);
  std::string folder = pathParent(path);
  const std::string name = pathFileName(path);
  if (folder.empty() || name.empty()) return osErrorText(EINVAL);
  if (folder.back() != '/') folder += '/';

  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  // A new file is made as any other (0666 less the umask); one that replaces a file starts
  // private and takes that file's bits once it holds the bytes, so a private file's content
  // is never readable by others on the way.
  const mode_t createMode = replacing ? S_IRUSR | S_IWUSR : 0666;

  std::string temporary;
  std::optional<WriteJournal::Record> record;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temporary = folder + replacementFileName(name, uniqueLetters());
    // Recorded before it exists, so that no kill can leave it unrecorded.
    record.reset();
    if (journal) record = journal->begin(temporary);
    do {
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  createMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) return osErrorText(errno);
  }
  if (fd < 0) return osErrorText(EEXIST);
  struct stat made {};
  if (record && ::fstat(fd, &made) == 0) record->made(made.st_dev, made.st_ino);

  int error = 0;
  if (!writeAll(fd, bytes)) {
    error = errno;
  } else if (replacing) {
    // A file system without permission bits refuses this; the new file then stays
    // private, which loses nothing.
    [[maybe_unused]] const int changed = ::fchmod(fd, existing.st_mode & 0777);
    // Replacing a file that exists: its new content is on the disk before the name
    // points at it, so a crash cannot leave it empty.
    if (::fsync(fd) != 0) error = errno;
  }
  // Some file systems (over the network, with quotas) report a failed write only here.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(temporary.c_str());
  return osErrorText(error);
}

}  // namespace skvo::core
