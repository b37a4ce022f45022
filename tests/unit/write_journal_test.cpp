// The journal of unfinished writes, with writes cut short by real kills of child processes.

#include "core/write_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/file_replace.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

// Makes the file `path` under the record `journal` keeps for it, as a write does; with
// `identified`, the record also learns which file it is.
void makeRecordedFile(const WriteJournal& journal, const std::string& path, bool identified,
                      std::optional<WriteJournal::Record>& record) {
  record = journal.begin(path);
  ASSERT_TRUE(record.has_value());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  struct stat info {};
  ASSERT_EQ(::fstat(fd, &info), 0);
  if (identified) record->made(info.st_dev, info.st_ino);
  ASSERT_EQ(::write(fd, "part", 4), 4);
  ::close(fd);
}

// The same in a child process that is then killed, as a write cut short is.
void killedWhileWriting(const WriteJournal& journal, const std::string& path, bool identified) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::optional<WriteJournal::Record> record;
    makeRecordedFile(journal, path, identified, record);
    ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(WriteJournalTest, RemovesOnlyThePartsOfWritesThatWereCutShort) {
  const test::TempDir dir;
  const WriteJournal journal((dir.path() / "journal").string());
  const auto part = [&](const char* name) {
    return (dir.path() / replacementFileName(name, "Ab12Cd34")).string();
  };
  const std::string cut = part("cut.pdf");
  const std::string swapped = part("swapped.pdf");
  const std::string unknown = part("unknown.pdf");
  const std::string running = part("running.pdf");
  const std::string document = (dir.path() / "notes.md").string();

  killedWhileWriting(journal, cut, true);
  // The part was replaced by another file of the same name: that one is not the write's.
  killedWhileWriting(journal, swapped, true);
  test::writeBytes(dir.path() / "elsewhere", "someone else's");
  fs::rename(dir.path() / "elsewhere", swapped);
  // Killed before the record learnt which file it made.
  killedWhileWriting(journal, unknown, false);
  // A record naming a file of another kind than a write's part.
  killedWhileWriting(journal, document, true);
  // A write still under way (here, in this process: its record stays locked).
  std::optional<WriteJournal::Record> live;
  makeRecordedFile(journal, running, true, live);

  EXPECT_EQ(journal.removeLeftovers(), std::vector<std::string>{cut});
  EXPECT_FALSE(fs::exists(cut));
  for (const std::string& kept : {swapped, unknown, running, document}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  // Only the running write's record is left; it goes with its write.
  EXPECT_EQ(std::distance(fs::directory_iterator(journal.folder()), fs::directory_iterator()), 1);
  live.reset();
  EXPECT_TRUE(fs::is_empty(journal.folder()));
  EXPECT_TRUE(journal.removeLeftovers().empty());
}

// replaceFile keeps its record only while it writes.
TEST(WriteJournalTest, AFinishedOrFailedWriteLeavesNoRecord) {
  const test::TempDir dir;
  const WriteJournal journal((dir.path() / "journal").string());
  EXPECT_EQ(replaceFile((dir.path() / "a.pdf").string(), "bytes", &journal), std::nullopt);
  EXPECT_TRUE(replaceFile((dir.path() / "gone" / "a.pdf").string(), "bytes", &journal));
  EXPECT_TRUE(fs::is_empty(journal.folder()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace skvo::core
