#include "core/file_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a watcher to complete several polls even on a busy machine.
constexpr auto kEventDeadline = 10s;
// Three poll periods and a margin: a change would have been seen by then.
constexpr auto kQuietWindow = 3 * 500ms + 500ms;

using test::RecordingSink;

// Lives as long as the process, like the host's own counter, because detached
// watcher threads keep reading it after a test ends.
WatchGen& testGeneration() {
  static WatchGen generation{0};
  return generation;
}

void setModifiedSeconds(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skvo-watch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    path_ = (root_ / "doc.md").string();
    writeFile(path_, "first");
    setModifiedSeconds(path_, 1'600'000'000);
    sink_ = std::make_shared<RecordingSink>();
  }

  void TearDown() override {
    testGeneration().fetch_add(1, std::memory_order_acq_rel);
    fs::remove_all(root_);
  }

  std::string event(const std::string& path) const { return "file-changed \"" + path + "\""; }

  // Moves the file's time on every poll until the watcher reports `count`
  // events: the watcher's first reading only sets a baseline, and when that
  // reading happens is up to the scheduler. The last move may land after the
  // poll that was reported, so the watcher is given time to report it too
  // before a test counts what follows.
  bool changeUntilReported(const std::string& path, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
      setModifiedSeconds(path, nextSeconds_++);
      if (sink_->waitFor(event(path), count, 600ms)) {
        std::this_thread::sleep_for(kQuietWindow);
        return true;
      }
    }
    return false;
  }

  fs::path root_;
  std::string path_;
  std::shared_ptr<RecordingSink> sink_;
  time_t nextSeconds_ = 1'700'000'000;
};

TEST_F(FileWatcherTest, ReportsAChangedModificationTime) {
  ASSERT_TRUE(watchFile(testGeneration(), sink_, path_).ok());
  EXPECT_TRUE(changeUntilReported(path_, 1));
}

TEST_F(FileWatcherTest, IgnoresRewritesThatRestoreTheTime) {
  ASSERT_TRUE(watchFile(testGeneration(), sink_, path_).ok());
  std::this_thread::sleep_for(kQuietWindow);  // let the baseline be taken

  // New content with the old time, in one step, as a tool that keeps the time would leave it.
  const std::string staged = (root_ / "staged.md").string();
  writeFile(staged, "different and longer content");
  setModifiedSeconds(staged, 1'600'000'000);
  fs::rename(staged, path_);
  std::this_thread::sleep_for(kQuietWindow);
  EXPECT_EQ(sink_->total(), 0U);

  // The watcher was alive all along.
  EXPECT_TRUE(changeUntilReported(path_, 1));
}

// A tool that deletes the document and writes it again later: the window must
// learn of the return as well, or it keeps showing what the file no longer holds.
TEST_F(FileWatcherTest, ReportsDeletionAndTheReturnOnceEach) {
  WatchTiming timing;
  timing.pollPeriod = 50ms;
  timing.minEventGap = 0ms;
  ASSERT_TRUE(watchFile(testGeneration(), sink_, path_, timing).ok());
  ASSERT_TRUE(changeUntilReported(path_, 1));  // a baseline is now certain
  const std::size_t settled = sink_->total();

  fs::remove(path_);
  ASSERT_TRUE(sink_->waitFor(event(path_), settled + 1, kEventDeadline));

  // The file comes back with its final time in one step; a poll between a
  // write and a later time change would rightly report that change.
  const std::string staged = (root_ / "staged.md").string();
  writeFile(staged, "back again");
  setModifiedSeconds(staged, 1'800'000'000);
  fs::rename(staged, path_);
  ASSERT_TRUE(sink_->waitFor(event(path_), settled + 2, kEventDeadline));
  std::this_thread::sleep_for(kQuietWindow);
  EXPECT_EQ(sink_->total(), settled + 2);
}

TEST_F(FileWatcherTest, TreatsATimeBeforeTheEpochAsUnreadable) {
  setModifiedSeconds(path_, -5);
  ASSERT_TRUE(watchFile(testGeneration(), sink_, path_).ok());
  std::this_thread::sleep_for(kQuietWindow);

  // Like a file that comes back: the first readable time is only a baseline.
  setModifiedSeconds(path_, 1'600'000'000);
  std::this_thread::sleep_for(kQuietWindow);
  EXPECT_EQ(sink_->total(), 0U);

  EXPECT_TRUE(changeUntilReported(path_, 1));
}

TEST_F(FileWatcherTest, FoldsChangesCloserThanTheMinimumGap) {
  WatchTiming timing;
  timing.pollPeriod = 100ms;
  timing.minEventGap = 1h;
  timing.initialLastEventAge = 2h;
  ASSERT_TRUE(watchFile(testGeneration(), sink_, path_, timing).ok());
  ASSERT_TRUE(changeUntilReported(path_, 1));

  for (int i = 0; i < 5; ++i) {
    setModifiedSeconds(path_, nextSeconds_++);
    std::this_thread::sleep_for(250ms);
  }
  fs::remove(path_);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(sink_->total(), 1U);
}

TEST_F(FileWatcherTest, RetiredWatcherStopsAfterAtMostOneLastPoll) {
  const std::string other = (root_ / "other.md").string();
  writeFile(other, "other");
  ASSERT_TRUE(watchFile(testGeneration(), sink_, path_).ok());
  ASSERT_TRUE(changeUntilReported(path_, 1));
  const std::size_t before = sink_->count(event(path_));

  ASSERT_TRUE(watchFile(testGeneration(), sink_, other).ok());
  // A live watcher would report each of these; a retired one may still
  // finish the single poll it had begun.
  for (int i = 0; i < 3; ++i) {
    setModifiedSeconds(path_, nextSeconds_++);
    std::this_thread::sleep_for(kQuietWindow);
  }
  EXPECT_LE(sink_->count(event(path_)), before + 1);

  // The newer watch is the one in force.
  EXPECT_TRUE(changeUntilReported(other, 1));
}

}  // namespace
}  // namespace skvo::core
