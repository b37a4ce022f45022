#include "core/file_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a watcher to complete many polls even on a busy machine.
constexpr auto kEventDeadline = 10s;
// Short, so that a test waits for a few polls rather than for the real pace.
constexpr auto kTestPollPeriod = 10ms;

using test::RecordingSink;

// Lives as long as the process, like the host's own counter, because detached
// watcher threads keep reading it after a test ends.
WatchGen& testGeneration() {
  static WatchGen generation{0};
  return generation;
}

// Counts one watcher's completed polls; the watcher thread may outlive the
// test, so the watch timing shares ownership of it.
class PollCounter {
 public:
  void polled() {
    {
      const std::lock_guard lock(mutex_);
      ++count_;
    }
    changed_.notify_all();
  }
  [[nodiscard]] std::uint64_t count() const {
    const std::lock_guard lock(mutex_);
    return count_;
  }
  // Waits until `polls` more polls have completed. The first of them may have
  // read the file before the caller's last change; the second began after it.
  bool waitForMore(std::uint64_t polls) {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = count_ + polls;
    return changed_.wait_for(lock, kEventDeadline, [&] { return count_ >= target; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t count_ = 0;
};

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
    writeFile(path_, "first");
    setModifiedSeconds(path_, 1'600'000'000);
  }

  void TearDown() override { testGeneration().fetch_add(1, std::memory_order_acq_rel); }

  std::string event(const std::string& path) const { return "file-changed \"" + path + "\""; }

  // A quick watch timing whose polls `polls_` counts.
  WatchTiming quickTiming() {
    polls_ = std::make_shared<PollCounter>();
    WatchTiming timing;
    timing.pollPeriod = kTestPollPeriod;
    timing.minEventGap = 0ms;
    timing.afterPoll = [polls = polls_] { polls->polled(); };
    return timing;
  }

  // Starts the watch in force on `path`, its polls counted by `polls_`.
  bool watch(const std::string& path, WatchTiming timing) {
    return watchFile(testGeneration(), sink_, path, std::move(timing)).ok();
  }
  bool watch(const std::string& path) { return watch(path, quickTiming()); }

  // Moves the file's time until the watcher has reported `count` events: the
  // watcher's first reading only sets a baseline, and when that reading happens
  // is up to the scheduler. Every move has been seen when this returns.
  bool changeUntilReported(const std::string& path, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
      setModifiedSeconds(path, nextSeconds_++);
      if (!polls_->waitForMore(2)) return false;
      if (sink_->count(event(path)) >= count) return true;
    }
    return false;
  }

  test::TempDir dir_{"skvo-watch-"};
  const fs::path& root_ = dir_.path();
  std::string path_ = (root_ / "doc.md").string();
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
  std::shared_ptr<PollCounter> polls_;
  time_t nextSeconds_ = 1'700'000'000;
};

TEST_F(FileWatcherTest, ReportsAChangedModificationTime) {
  ASSERT_TRUE(watch(path_));
  EXPECT_TRUE(changeUntilReported(path_, 1));
}

TEST_F(FileWatcherTest, ReportsAChangeMadeBeforeTheFirstPoll) {
  // The file is changed as soon as the watch is in force, long before its first poll.
  WatchTiming timing = quickTiming();
  timing.pollPeriod = 200ms;
  ASSERT_TRUE(watch(path_, timing));
  setModifiedSeconds(path_, nextSeconds_++);
  ASSERT_TRUE(polls_->waitForMore(2));
  EXPECT_EQ(sink_->count(event(path_)), 1U);
}

TEST_F(FileWatcherTest, IgnoresRewritesThatRestoreTheTime) {
  ASSERT_TRUE(watch(path_));
  ASSERT_TRUE(polls_->waitForMore(1));  // the baseline is taken

  // New content with the old time, in one step, as a tool that keeps the time would leave it.
  const std::string staged = (root_ / "staged.md").string();
  writeFile(staged, "different and longer content");
  setModifiedSeconds(staged, 1'600'000'000);
  fs::rename(staged, path_);
  ASSERT_TRUE(polls_->waitForMore(2));
  EXPECT_EQ(sink_->total(), 0U);

  // The watcher was alive all along.
  EXPECT_TRUE(changeUntilReported(path_, 1));
}

// A tool that deletes the document and writes it again later: the window must
// learn of the return as well, or it keeps showing what the file no longer holds.
TEST_F(FileWatcherTest, ReportsDeletionAndTheReturnOnceEach) {
  ASSERT_TRUE(watch(path_));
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
  ASSERT_TRUE(polls_->waitForMore(3));
  EXPECT_EQ(sink_->total(), settled + 2);
}

// A writer that truncates and then writes: a poll between the two reports the change, and
// the page reads the part written so far. The rest of the write can land within the same tick
// of the kernel's coarse clock, leaving the time as it was; the file must still be reported
// again, or the part stays on screen as if it were the final content.
TEST_F(FileWatcherTest, ReportsTheRestOfAWriteThatKeptTheTime) {
  auto polls = std::make_shared<PollCounter>();
  WatchTiming timing;
  timing.pollPeriod = kTestPollPeriod;
  timing.minEventGap = 0ms;
  // The rest of the write lands right after the poll that reported its first part, on the
  // watcher's own thread, so that no poll can fall between them whatever the scheduler does.
  auto finished = std::make_shared<bool>(false);
  const std::string path = path_;
  const std::string reported = event(path_);
  timing.afterPoll = [polls, finished, sink = sink_, path, reported] {
    if (!*finished && sink->count(reported) == 1) {
      *finished = true;
      writeFile(path, "the first part and the rest of it");
      setModifiedSeconds(path, 1'650'000'000);
    }
    polls->polled();
  };
  polls_ = polls;
  ASSERT_TRUE(watch(path_, timing));
  ASSERT_TRUE(polls_->waitForMore(2));  // the baseline is taken

  writeFile(path_, "the first part");
  setModifiedSeconds(path_, 1'650'000'000);
  ASSERT_TRUE(sink_->waitFor(event(path_), 2, kEventDeadline));
  // Once the file holds still, nothing more is reported.
  ASSERT_TRUE(polls_->waitForMore(3));
  EXPECT_EQ(sink_->total(), 2U);
}

TEST_F(FileWatcherTest, TreatsATimeBeforeTheEpochAsUnreadable) {
  setModifiedSeconds(path_, -5);
  ASSERT_TRUE(watch(path_));
  ASSERT_TRUE(polls_->waitForMore(2));

  // Like a file that comes back: the first readable time is only a baseline.
  setModifiedSeconds(path_, 1'600'000'000);
  ASSERT_TRUE(polls_->waitForMore(2));
  EXPECT_EQ(sink_->total(), 0U);

  EXPECT_TRUE(changeUntilReported(path_, 1));
}

TEST_F(FileWatcherTest, FoldsChangesCloserThanTheMinimumGap) {
  WatchTiming timing = quickTiming();
  timing.minEventGap = 1h;
  timing.initialLastEventAge = 2h;
  ASSERT_TRUE(watch(path_, timing));
  ASSERT_TRUE(changeUntilReported(path_, 1));

  for (int i = 0; i < 5; ++i) {
    setModifiedSeconds(path_, nextSeconds_++);
    ASSERT_TRUE(polls_->waitForMore(2));
  }
  fs::remove(path_);
  ASSERT_TRUE(polls_->waitForMore(2));
  EXPECT_EQ(sink_->total(), 1U);
}

TEST_F(FileWatcherTest, RetiredWatcherStopsAfterAtMostOneLastPoll) {
  const std::string other = (root_ / "other.md").string();
  writeFile(other, "other");
  ASSERT_TRUE(watch(path_));
  ASSERT_TRUE(changeUntilReported(path_, 1));
  const std::size_t before = sink_->count(event(path_));
  const std::shared_ptr<PollCounter> retired = polls_;

  ASSERT_TRUE(watch(other));
  const std::uint64_t retiredPolls = retired->count();
  // A live watcher would report each of these; a retired one may still
  // finish the single poll it had begun.
  for (int i = 0; i < 3; ++i) {
    setModifiedSeconds(path_, nextSeconds_++);
    ASSERT_TRUE(polls_->waitForMore(3));
  }
  EXPECT_LE(sink_->count(event(path_)), before + 1);
  EXPECT_LE(retired->count(), retiredPolls + 1);

  // The newer watch is the one in force.
  EXPECT_TRUE(changeUntilReported(other, 1));
}

}  // namespace
}  // namespace skvo::core
