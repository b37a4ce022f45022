#include "core/launch_args.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace skvo::core {
namespace {

TEST(LaunchArgs, ExtensionTest) {
  struct Case {
    const char* argument;
    bool markdown;
  };
  const Case cases[] = {
      {"a.md", true},    {"B.MARKDOWN", true}, {"readme.Md", true},    {"x.mdown", true},
      {"y.mkd", true},   {"z.markdown", true}, {".md", true},          {"docs/a.md", true},
      {"x.mdwn", false}, {"y.mkdn", false},    {"a.md.txt", false},    {"a.md/", false},
      {"amd", false},    {"md", false},        {"--verbose", false},   {"notes.txt", false},
      {"ÜBER.MD", true}, {"bad\xFF.md", true}, {"bad\xFF.txt", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isMarkdownPath(c.argument), c.markdown) << c.argument;
}

TEST(LaunchArgs, LogsEveryArgumentAndKeepsMarkdownInOrder) {
  std::ostringstream log;
  const auto paths =
      collectLaunchPaths({"a.md", "notes.txt", "B.MARKDOWN", "--verbose"}, "/home/u", log);
  EXPECT_EQ(paths, (std::vector<std::string>{"/home/u/a.md", "/home/u/B.MARKDOWN"}));
  EXPECT_EQ(log.str(),
            "[SKVO] CLI arg: a.md\n[SKVO] CLI arg: notes.txt\n[SKVO] CLI arg: B.MARKDOWN\n"
            "[SKVO] CLI arg: --verbose\n");
}

TEST(LaunchArgs, NoArgumentsNoLines) {
  std::ostringstream log;
  EXPECT_TRUE(collectLaunchPaths({}, "/home/u", log).empty());
  EXPECT_EQ(log.str(), "");
}

// A path that climbs out of the starting folder must not reach the page with its "..": the
// document folder would keep it and every picture beside the document would be refused. And the
// ".." must mean what it means to the shell: past a symbolic link it climbs out of the link's
// target, so `cat ln/../notes.md` and the program read the same file.
TEST(LaunchArgs, PathsBecomeAbsoluteAsTheShellMeansThemWhileTheLogKeepsThemAsTyped) {
  const test::TempDir dir;
  const std::string root = std::filesystem::canonical(dir.path()).string();
  for (const char* folder : {"proj", "docs/x", "elsewhere/sub", "caf\xE9"}) {
    std::filesystem::create_directories(root + "/" + folder);
  }
  std::filesystem::create_directory_symlink(root + "/elsewhere/sub", root + "/ln");
  std::filesystem::create_directory_symlink(root + "/elsewhere", root + "/shown");
  std::filesystem::create_symlink(root + "/ln", root + "/ln2");
  struct Case {
    std::string argument;
    std::string workingDirectory;
    std::string path;
  };
  const Case cases[] = {
      {"ln/../notes.md", root, root + "/elsewhere/notes.md"},
      {"ln2/./../sub/../notes.md", root, root + "/elsewhere/notes.md"},
      {"../notes.md", root + "/ln", root + "/elsewhere/notes.md"},
      {root + "/ln/../../a.md", "/", root + "/a.md"},
      {"../notes/readme.md", root + "/proj", root + "/notes/readme.md"},
      {"./a.md", root, root + "/a.md"},
      {"docs//x/./../a.md", root + "/", root + "/docs/a.md"},
      {"caf\xE9/../b.md", root, root + "/b.md"},
      {"../../../../../../../../../../../../a.md", root, "/a.md"},
      // No "..": the path keeps its spelling, links included.
      {"shown/./sub//a.md", root, root + "/shown/sub/a.md"},
      // Nothing to walk through: the kernel fails on these, so the text stays.
      {"missing/../a.md", root, root + "/missing/../a.md"},
      {"/srv/a.md", "", "/srv/a.md"},
      {"../a.md", "", "../a.md"},
  };
  for (const auto& c : cases) {
    std::ostringstream log;
    EXPECT_EQ(collectLaunchPaths({c.argument}, c.workingDirectory, log),
              std::vector<std::string>{c.path})
        << c.argument;
    EXPECT_EQ(log.str(), "[SKVO] CLI arg: " + c.argument + "\n");
  }
}

}  // namespace
}  // namespace skvo::core
