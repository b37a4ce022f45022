#include "core/file_reading.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <variant>

#include "test_support.h"

namespace skvo::core {
namespace {

#if defined(RENAME_EXCHANGE)
// The name is swapped back and forth between a regular file and a FIFO while it is read.
// Every read answers the file or refuses the FIFO, and none opens the FIFO: a writer
// waiting on it would be let go by any reader, and a FIFO with a writer would hold a read.
TEST(FileReadingTest, ANameSwappedForAFifoWhileItIsReadIsNeverOpened) {
  const test::TempDir dir;
  const std::string name = dir / "doc.md";
  const std::string swapped = dir / "swapped";
  const std::string fifo = dir / "fifo";
  test::writeBytes(name, "text");
  test::makeFifo(swapped);
  ASSERT_EQ(::link(swapped.c_str(), fifo.c_str()), 0);  // the FIFO under a name that stays

  std::atomic<bool> released{false};
  std::atomic<bool> openedByReader{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
    if (!released) openedByReader = true;
    if (fd >= 0) ::close(fd);
  });
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop) ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, swapped.c_str(), RENAME_EXCHANGE);
  });

  int files = 0;
  int refused = 0;
  for (int i = 0; i < 20000 && !openedByReader; ++i) {
    const auto read = readWholeFile(name, 1024);
    if (const auto* bytes = std::get_if<std::string>(&read)) {
      ASSERT_EQ(*bytes, "text");
      ++files;
    } else {
      ASSERT_EQ(std::get<ReadError>(read).errorNumber, EINVAL);
      ++refused;
    }
  }
  stop = true;
  swapper.join();
  released = true;
  const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (release >= 0) ::close(release);
  EXPECT_FALSE(openedByReader) << "the FIFO was opened after " << files << " files and " << refused
                               << " refusals";
}
#endif

}  // namespace
}  // namespace skvo::core
