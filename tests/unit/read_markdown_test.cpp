// readMarkdown on real files in a fresh temporary directory. The open trace
// file is redirected into that directory too.

#include "core/read_markdown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/text_utils.h"
#include "core/wire_records.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

// The UTF-8 bytes of U+FFFD, which the cases expect wherever input cannot be decoded.
const std::string kReplacement = "\xEF\xBF\xBD";

// Each test gets a fresh temporary directory. trace_ is where a successful read records
// "path|encoding".
class ReadMarkdownTest : public ::testing::Test {
 protected:
  // Binary mode writes embedded NUL and high bytes as given. Truncation makes a rewrite of the
  // same name replace earlier content. The stream closes on return, so the bytes are on disk
  // before the path is read.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
  }

  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Uses readMarkdown's default size bound. The bounded-answer test passes its own bound instead.
  Outcome<MarkdownFile> read(const std::string& path) { return readMarkdown(path, trace_); }

  // Declared before dir_ and trace_, which are built from it; members initialise in declaration
  // order.
  test::TempDir tmp_{"skvo-read-"};
  std::string dir_ = tmp_.path().string();
  std::string trace_ = dir_ + "/opened.txt";
};

TEST_F(ReadMarkdownTest, DecodeRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string content;
    std::string encoding;
  };
  const std::string gbk = "GB18030(gb18030)";
  // A leading byte order mark picks the label. Without one, bytes valid as UTF-8 are UTF-8 and
  // anything else decodes as GB18030. After the first mark one more may be stripped, and it
  // governs the remaining bytes while the label keeps naming the first. That is why two UTF-8
  // marks vanish but a third stays as text. A trailing odd byte of UTF-16 becomes one U+FFFD.
  const Case cases[] = {
      {"empty file", "", "", "UTF-8"},
      {"one ASCII byte", "#", "#", "UTF-8"},
      {"plain UTF-8", "# \xE6\xA0\x87\xE9\xA2\x98\n", "# \xE6\xA0\x87\xE9\xA2\x98\n", "UTF-8"},
      {"only EF BB BF", "\xEF\xBB\xBF", "", "UTF-8"},
      {"only FF FE", "\xFF\xFE", "", "UTF-16LE"},
      {"only FE FF", "\xFE\xFF", "", "UTF-16BE"},
      {"UTF-8 mark and text", "\xEF\xBB\xBF# hi", "# hi", "UTF-8"},
      {"two UTF-8 marks: both removed",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "abc",
       "abc", "UTF-8"},
      {"three UTF-8 marks: the third is text",
       "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
       "abc",
       "\xEF\xBB\xBF"
       "abc",
       "UTF-8"},
      {"UTF-8 mark then invalid bytes",
       "\xEF\xBB\xBF"
       "a\xFF",
       "a" + kReplacement, "UTF-8"},
      {"FF FE then a UTF-8 mark: second sniff, label stays",
       "\xFF\xFE\xEF\xBB\xBF"
       "caf\xC3\xA9",
       "caf\xC3\xA9", "UTF-16LE"},
      {"FE FF then FF FE: second sniff selects UTF-16LE",
       std::string("\xFE\xFF\xFF\xFE\x61\x00", 6), "a", "UTF-16BE"},
      {"UTF-16LE with mark", std::string("\xFF\xFE#\0 \0\x2D\x4E\x87\x65", 10),
       "# \xE4\xB8\xAD\xE6\x96\x87", "UTF-16LE"},
      {"UTF-16BE with mark", std::string("\xFE\xFF\0#\0 \x4E\x2D", 8), "# \xE4\xB8\xAD",
       "UTF-16BE"},
      {"UTF-16LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80",
       "UTF-16LE"},
      {"UTF-16LE odd length ends in one U+FFFD",
       std::string("\xFF\xFE"
                   "a\0b\0c",
                   7),
       "ab" + kReplacement, "UTF-16LE"},
      {"UTF-16BE odd length ends in one U+FFFD", std::string("\xFE\xFF\0a\0", 5),
       "a" + kReplacement, "UTF-16BE"},
      {"ASCII UTF-16LE without mark is valid UTF-8", std::string("a\0b\0c\0", 6),
       std::string("a\0b\0c\0", 6), "UTF-8"},
      {"GBK Chinese without mark", "\xD6\xD0\xCE\xC4 Markdown", "\xE4\xB8\xAD\xE6\x96\x87 Markdown",
       gbk},
      {"Latin-1 accents come out as other characters", "caf\xE9 na\xEFve",
       "caf" + kReplacement +
           " na\xE9\xA3\x97"
           "e",
       gbk},
      {"byte 80 is the euro sign", "\x80", "\xE2\x82\xAC", gbk},
      {"gb18030 four-byte sequence", "\x90\x30\x81\x30", "\xF0\x90\x80\x80", gbk},
      {"truncated UTF-8 mark is gb18030", "\xEF\xBB", "\xE9\x94\x98", gbk},
      {"lone FF", "\xFF", kReplacement, gbk},
  };
  // n gives each case its own file name, so name and path are checked per case.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "doc" + std::to_string(n++) + ".md";
    const std::string path = write(name, c.bytes);
    const Outcome<MarkdownFile> result = read(path);
    ASSERT_TRUE(result.ok()) << result.error();
    const MarkdownFile& file = result.value();
    EXPECT_EQ(file.content, c.content);
    EXPECT_EQ(file.encoding, c.encoding);
    // size is the byte count on disk, marks included, not the length of the decoded text.
    EXPECT_EQ(file.size, c.bytes.size());
    EXPECT_EQ(file.path, path);
    EXPECT_EQ(file.name, name);
    EXPECT_EQ(file.dir, dir_);
    // The trace holds exactly the path, a bar and the label, overwritten by each successful read.
    EXPECT_EQ(slurp(trace_), path + "|" + c.encoding);
  }
}

TEST_F(ReadMarkdownTest, LargeFilesAcrossChunks) {
  std::string utf8;
  std::string utf16 = "\xFF\xFE";
  std::string gbk;
  // The three files come to 450000, 700002 and 400000 bytes, large enough to cross chunk
  // boundaries. Each must decode to the same UTF-8 text.
  for (int i = 0; i < 50000; ++i) {
    utf8 += "line \xE4\xB8\xAD\n";
    utf16 += std::string("l\0i\0n\0e\0 \0\x2D\x4E\n\0", 14);
    gbk += "line \xD6\xD0\n";
  }
  const auto check = [&](const std::string& name, const std::string& bytes, const char* label) {
    const Outcome<MarkdownFile> result = read(write(name, bytes));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value().encoding, label);
    // A plain boolean check keeps a failure from printing hundreds of kilobytes of text.
    EXPECT_TRUE(result.value().content == utf8) << name;
    EXPECT_EQ(result.value().size, bytes.size());
  };
  check("big-utf8.md", utf8, "UTF-8");
  check("big-utf16.md", utf16, "UTF-16LE");
  check("big-gbk.md", gbk, "GB18030(gb18030)");
}

TEST_F(ReadMarkdownTest, FollowsSymbolicLinks) {
  const std::string target = write("target.md", "# target");
  const std::string link = dir_ + "/link.md";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const Outcome<MarkdownFile> result = read(link);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().content, "# target");
  EXPECT_EQ(result.value().name, "link.md");  // the name is the path's, not the target's
  EXPECT_EQ(result.value().size, 8u);
}

TEST_F(ReadMarkdownTest, UnreadablePathsFailAndLeaveTheTraceAlone) {
  write("opened.txt", "previous");
  const std::string file = write("plain.md", "x");
  const std::string loop = dir_ + "/loop.md";
  // The link points at itself, so resolving it fails with ELOOP.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  const std::string dangling = dir_ + "/dangling.md";
  ASSERT_EQ(::symlink((dir_ + "/nowhere.md").c_str(), dangling.c_str()), 0);
  const std::string zero = dir_ + "/zero.md";
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  test::makeFifo(dir_ + "/pipe.md");
  test::makeSocketFile(dir_ + "/socket.md");
  test::makeSparseFile(dir_ + "/huge.md", kMaxDocumentBytes + 1);
  struct Case {
    std::string path;
    int error;
  };
  // Every failure has the same fixed prefix followed by the OS text for the errno listed. Things
  // that are not regular files report EINVAL, and an oversize file reports EFBIG.
  const Case cases[] = {
      {dir_, EISDIR},                  // a directory
      {dir_ + "/missing.md", ENOENT},  // missing
      {dangling, ENOENT},              // a link to nothing
      {file + "/child.md", ENOTDIR},   // through a file
      {loop, ELOOP},                   // a link to itself
      // Not a regular file: never read, so nothing holds or exhausts the host.
      {dir_ + "/pipe.md", EINVAL},    // a FIFO without writer would block a plain open
      {zero, EINVAL},                 // a device that never ends
      {dir_ + "/socket.md", EINVAL},  // a socket
      {dir_ + "/huge.md", EFBIG},     // past the bound
      {"", ENOENT},                   // empty path
      // A NUL would end the path early and open the readable file before it.
      {file + std::string(1, '\0') + ".md", EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome<MarkdownFile> result = read(c.path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "无法读取文件: " + osErrorText(c.error));
    // A failed read writes nothing to the trace, so "previous" stays.
    EXPECT_EQ(slurp(trace_), "previous");
  }
}

TEST_F(ReadMarkdownTest, FileWithoutReadPermissionFails) {
  // Root reads files whatever their mode; the check only means something for other users.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permission bits do not stop reads";
  const std::string path = write("locked.md", "secret");
  // Mode 0 removes every permission bit, so reading fails with EACCES for a non-root user.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const Outcome<MarkdownFile> result = read(path);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "无法读取文件: " + osErrorText(EACCES));
}

TEST_F(ReadMarkdownTest, ModificationTime) {
  struct Case {
    std::int64_t seconds;
    long nanoseconds;
    std::uint64_t expected;
  };
  // modifiedAt is whole seconds since the epoch as an unsigned count. The fraction is dropped, and
  // any time before the epoch comes out as 0, including -1 s plus half a second.
  const Case cases[] = {
      {1700000000, 0, 1700000000},
      {1700000000, 999999999, 1700000000},  // the fraction is dropped
      {0, 0, 0},
      {0, 500000000, 0},
      {-1, 500000000, 0},                  // half a second before the epoch
      {std::int64_t{-86400} * 365, 0, 0},  // 1969
  };
  const std::string path = write("timed.md", "t");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const struct timespec times[2] = {{static_cast<time_t>(c.seconds), c.nanoseconds},
                                      {static_cast<time_t>(c.seconds), c.nanoseconds}};
    // Sets access and modification time to the same value; only modification time is checked.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const Outcome<MarkdownFile> result = read(path);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value().modifiedAt, c.expected);
  }
  // An untouched file: now, give or take.
  const std::string fresh = write("fresh.md", "f");
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const Outcome<MarkdownFile> result = read(fresh);
  ASSERT_TRUE(result.ok());
  // Five seconds of slack between the clock read and the file's own timestamp.
  EXPECT_NEAR(static_cast<double>(result.value().modifiedAt), static_cast<double>(now), 5.0);
}

// Control characters take six bytes each in the answer: the answer is bounded, not only the
// file. Past the bound the read fails and nothing else happens (the trace stays as it was).
TEST_F(ReadMarkdownTest, TheAnswerIsBoundedWhateverTheTextGrowsTo) {
  constexpr std::size_t kBound = 1024 * 1024;
  write("opened.txt", "previous");
  struct Case {
    const char* what;
    std::string bytes;
    bool answered;
  };
  // kBound is 1048576. Control bytes cost six each in the answer: 170 KiB gives 1044480, which
  // fits, while 200 KiB gives 1228800, which does not. Newlines and quotes cost two each, so 500
  // KiB gives 1024000. Plain text costs one byte each plus two surrounding quotes, so kBound − 2
  // bytes fill the bound exactly and kBound − 1 fail.
  const Case cases[] = {
      {"controls within the bound", std::string(170 * 1024, '\x01'), true},
      {"controls past it", std::string(200 * 1024, '\x01'), false},
      {"UTF-16 controls past it", "\xFF\xFE" + std::string(2 * 200 * 1024, '\x00'), false},
      {"line ends and quotes within it",
       std::string(250 * 1024, '\n') + std::string(250 * 1024, '"'), true},
      {"plain text as large as the bound", std::string(kBound - 2, 'a'), true},
      {"plain text past it", std::string(kBound - 1, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write("controls.md", c.bytes);
    const Outcome<MarkdownFile> result = readMarkdown(path, trace_, kBound);
    if (c.answered) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(slurp(trace_), path + "|" + result.value().encoding);
      // Restores the trace so a later refused case can check that it stayed untouched.
      write("opened.txt", "previous");
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(),
                "无法读取文件: the text would pass 1 MiB once written for the page (control "
                "characters take six bytes each)");
      EXPECT_EQ(slurp(trace_), "previous");
    }
  }
}

// The size the bound is checked on is the size of the answer as it is sent.
TEST(ReadMarkdownAnswer, TheMeasuredSizeIsTheSizeWritten) {
  for (const std::string& text :
       {std::string(), std::string("plain"), std::string("\x01\x1F\x7F"),
        std::string("\"\\/\b\f\n\r\t"), std::string("中文 😀"), std::string(1, '\0')}) {
    MarkdownFile file;
    file.content = text;
    MarkdownFile empty;
    // An empty file's answer holds its content as two quotes. The difference is therefore the
    // escaped content without quotes, while jsonTextSize counts them, hence the −2.
    EXPECT_EQ(toJson(file).size() - toJson(empty).size(), jsonTextSize(text) - 2) << text;
  }
}

TEST_F(ReadMarkdownTest, TraceFileIsReplacedAndPrivate) {
  const std::string path = write("a.md", "# a");
  ASSERT_TRUE(read(path).ok());
  EXPECT_EQ(slurp(trace_), path + "|UTF-8");  // no line end
  struct stat info {};
  ASSERT_EQ(::stat(trace_.c_str(), &info), 0);
  // Only permission bits are compared. The trace must be 0600 again even after the chmod to 0644
  // below.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // An existing, longer, world-readable trace is replaced and made private.
  write("opened.txt", std::string(500, 'z'));
  // World-readable and longer than the new trace, so a write that neither truncated nor reset the
  // mode would show.
  ASSERT_EQ(::chmod(trace_.c_str(), 0644), 0);
  const std::string other = write("b.md", "\xFF\xFE");
  ASSERT_TRUE(read(other).ok());
  EXPECT_EQ(slurp(trace_), other + "|UTF-16LE");
  ASSERT_EQ(::stat(trace_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ReadMarkdownTest, TraceFileIsPrivateWhateverTheUmask) {
  // With umask 0, a file created with a looser mode would keep it. The old mask is restored before
  // any assertion can return early.
  const mode_t previous = ::umask(0);
  const Outcome<MarkdownFile> result = read(write("a.md", "a"));
  ::umask(previous);
  ASSERT_TRUE(result.ok());
  struct stat info {};
  ASSERT_EQ(::stat(trace_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ReadMarkdownTest, SymlinkedTraceFileIsNotWritten) {
  const std::string target = write("target.txt", "target");
  // trace_ becomes a link to another file. The read must still succeed while both the link and its
  // target stay as they were.
  ASSERT_EQ(::symlink(target.c_str(), trace_.c_str()), 0);
  const std::string path = write("a.md", "# a");
  const Outcome<MarkdownFile> result = read(path);
  ASSERT_TRUE(result.ok()) << result.error();  // the document is still answered
  EXPECT_EQ(result.value().content, "# a");
  EXPECT_TRUE(fs::is_symlink(trace_));
  EXPECT_EQ(fs::read_symlink(trace_), target);
  EXPECT_EQ(slurp(target), "target");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & 07777, 0600u);  // not touched by a chmod either
}

TEST_F(ReadMarkdownTest, DanglingSymlinkedTraceFileCreatesNothing) {
  const std::string target = dir_ + "/created-by-mistake.txt";
  // Following this link on open would create its target; the test checks that it does not exist
  // afterwards.
  ASSERT_EQ(::symlink(target.c_str(), trace_.c_str()), 0);
  ASSERT_TRUE(read(write("a.md", "a")).ok());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(trace_));
}

TEST_F(ReadMarkdownTest, TraceFileThatIsAFifoIsNotWrittenAndDoesNotBlock) {
  ASSERT_EQ(::mkfifo(trace_.c_str(), 0600), 0);
  // With no reader an ordinary open for writing would wait forever.
  const Outcome<MarkdownFile> result = read(write("a.md", "a"));
  // Only success is checked: reaching this line shows the read did not hang on the FIFO.
  EXPECT_TRUE(result.ok());
}

TEST_F(ReadMarkdownTest, TraceFileOfAnotherUserIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  write("opened.txt", "theirs");
  // Gives the trace a different owner and group, then mode 0666, so only ownership stands in the
  // way of writing it.
  ASSERT_EQ(::chown(trace_.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(trace_.c_str(), 0666), 0);
  ASSERT_TRUE(read(write("a.md", "a")).ok());
  EXPECT_EQ(slurp(trace_), "theirs");
}

TEST_F(ReadMarkdownTest, TraceWriteFailureIsSilent) {
  // The parent directory does not exist, so the trace cannot be created, yet the document is still
  // answered.
  const Outcome<MarkdownFile> result =
      readMarkdown(write("a.md", "a"), dir_ + "/no-such-dir/opened.txt");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().content, "a");
}

TEST(ReadMarkdownPath, NameAndDir) {
  struct Case {
    const char* path;
    const char* name;
    const char* dir;
  };
  // Repeated slashes collapse, and trailing slashes and a trailing "." are ignored. An inner "./"
  // disappears, while a leading one stays as the parent. A path ending in ".." has an empty name.
  // "/" alone, like "." and "..", has neither name nor parent, and a bare name has an empty
  // parent.
  const Case cases[] = {
      {"/docs/notes/a.md", "a.md", "/docs/notes"},
      {"/a.md", "a.md", "/"},
      {"a.md", "a.md", ""},
      {"docs/a.md", "a.md", "docs"},
      {"./a.md", "a.md", "."},
      {"../a.md", "a.md", ".."},
      {"/docs//a.md", "a.md", "/docs"},
      {"/docs/./a.md", "a.md", "/docs"},
      {"//a.md", "a.md", "/"},
      {"/docs/a.md/", "a.md", "/docs"},
      {"/docs/a.md//.", "a.md", "/docs"},
      {"/docs/..", "", "/docs"},
      {"/", "", ""},
      {"//", "", ""},
      {"", "", ""},
      {".", "", ""},
      {"..", "", ""},
      {"/docs/my notes/\xE7\xAC\x94\xE8\xAE\xB0.md", "\xE7\xAC\x94\xE8\xAE\xB0.md",
       "/docs/my notes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pathFileName(c.path), c.name) << c.path;
    EXPECT_EQ(pathParent(c.path), c.dir) << c.path;
  }
}

}  // namespace
}  // namespace skvo::core
