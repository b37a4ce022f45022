#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skvo::core {

// A record of the new files being written beside the files they will replace
// (see replaceFile), kept in a folder private to the user, so that what a
// write cut short by a kill leaves behind is found and removed at the next
// start. Each write has one record file, locked for as long as the write runs;
// a record nobody holds a lock on belongs to a program that ended without
// finishing. Only the very file a record names (the same file by device and
// inode, still a regular file of this user with the name replaceFile gives) is
// ever removed.
class WriteJournal {
 public:
  explicit WriteJournal(std::string folder) : folder_(std::move(folder)) {}

  // One write's record. The record goes when the object does, with the write
  // finished or its new file removed.
  class Record {
   public:
    Record(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    Record(Record&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
      other.fd_ = -1;
    }
    Record& operator=(Record&& other) noexcept;
    ~Record() { release(); }

    // Notes which file was made under the recorded name, the only one that may go.
    void made(dev_t device, ino_t inode);

   private:
    void release();

    int fd_;
    std::string path_;
  };

  // Records that `newFile` is about to be made; nothing when no record can be kept
  // (the write goes ahead, unrecorded).
  [[nodiscard]] std::optional<Record> begin(const std::string& newFile) const;

  // Removes the new files of writes that ended unfinished, and their records;
  // writes under way in another running instance are left alone. Answers the
  // files removed.
  [[nodiscard]] std::vector<std::string> removeLeftovers() const;

  [[nodiscard]] const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace skvo::core
