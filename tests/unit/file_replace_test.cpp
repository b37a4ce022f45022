// replaceFile on real files in a fresh temporary folder.

#include "core/file_replace.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/text_utils.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

// Sets the umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// A file replaced keeps its bits though the umask would take some away; a new one is
// made as any other file is.
TEST(FileReplaceTest, KeepsTheModeOfTheFileItReplaces) {
  const test::TempDir dir;
  struct Case {
    mode_t umask;
    std::optional<mode_t> before;  // nothing: no file yet
    mode_t after;
  };
  const Case cases[] = {
      {022, 0664, 0664}, {022, 0660, 0660}, {022, 0666, 0666},         {022, 0600, 0600},
      {022, 0755, 0755}, {077, 0644, 0644}, {022, std::nullopt, 0644}, {077, std::nullopt, 0600},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path file = dir.path() / ("export-" + std::to_string(n++) + ".html");
    SCOPED_TRACE(file.filename().string());
    if (c.before) {
      test::writeBytes(file, "old");
      ASSERT_EQ(::chmod(file.c_str(), *c.before), 0);
    }
    const Umask mask(c.umask);
    EXPECT_EQ(replaceFile(file.string(), "<p>new</p>"), std::nullopt);
    EXPECT_EQ(readFile(file), "<p>new</p>");
    EXPECT_EQ(modeOf(file), c.after);
  }
}

// Each row makes the write fail after it began; the old file stays whole and nothing
// else is left in the folder.
TEST(FileReplaceTest, AFailedWriteLeavesTheOldFileAndNoPart) {
  const test::TempDir dir;
  const fs::path file = dir.path() / "report.pdf";
  const std::string large(64 * 1024, 'x');
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);

  // The size limit of a shell's `ulimit -f`. Its signal would end the process; the host
  // ignores it, so the write fails with EFBIG instead.
  test::writeBytes(file, "old");
  {
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto failure = replaceFile(file.string(), large);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(failure, osErrorText(EFBIG));
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"report.pdf"});

  // A folder that is gone.
  EXPECT_EQ(replaceFile((dir.path() / "gone" / "report.pdf").string(), "x"), osErrorText(ENOENT));
  // A folder in the file's place: the rename fails after the bytes were written.
  fs::create_directory(dir.path() / "folder.pdf");
  test::writeBytes(dir.path() / "folder.pdf" / "inside", "");
  EXPECT_TRUE(replaceFile((dir.path() / "folder.pdf").string(), large).has_value());
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"folder.pdf", "report.pdf"}));
  EXPECT_EQ(readFile(file), "old");
}

TEST(FileReplaceTest, TheNewFileIsHiddenAndItsNameFitsTheLongestName) {
  EXPECT_EQ(replacementFileName("report.pdf", "Ab12Cd34"), ".report.pdf.skvo-Ab12Cd34");
  // 120 characters of three bytes each: cut at a character's end, within 255 bytes.
  std::string longName;
  for (int i = 0; i < 120; ++i) longName += "\xE6\x96\x87";
  const std::string name = replacementFileName(longName, "Ab12Cd34");
  EXPECT_LE(name.size(), 255U);
  EXPECT_TRUE(isValidUtf8(name));
  EXPECT_TRUE(name.ends_with(".skvo-Ab12Cd34"));
  EXPECT_EQ(name.size(), 1 + 80 * 3 + 14U);
}

}  // namespace
}  // namespace skvo::core
