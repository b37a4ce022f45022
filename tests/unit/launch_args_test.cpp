#include "core/launch_args.h"

#include <gtest/gtest.h>

#include <sstream>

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
// document folder would keep it and every picture beside the document would be refused.
TEST(LaunchArgs, PathsBecomeAbsoluteWhileTheLogKeepsThemAsTyped) {
  struct Case {
    const char* argument;
    const char* workingDirectory;
    const char* path;
  };
  const Case cases[] = {
      {"../notes/readme.md", "/home/u/proj", "/home/u/notes/readme.md"},
      {"./a.md", "/home/u", "/home/u/a.md"},
      {"docs//x/./../a.md", "/home/u/", "/home/u/docs/a.md"},
      {"../../../../a.md", "/home/u", "/a.md"},
      {"/srv/./x/../a.md", "/home/u", "/srv/a.md"},
      {"/srv/a.md", "", "/srv/a.md"},
      {"../a.md", "", "../a.md"},
      {"caf\xE9/../b.md", "/h", "/h/b.md"},
  };
  for (const auto& c : cases) {
    std::ostringstream log;
    EXPECT_EQ(collectLaunchPaths({c.argument}, c.workingDirectory, log),
              std::vector<std::string>{c.path})
        << c.argument;
    EXPECT_EQ(log.str(), std::string("[SKVO] CLI arg: ") + c.argument + "\n");
  }
}

}  // namespace
}  // namespace skvo::core
