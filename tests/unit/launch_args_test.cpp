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
  const auto paths = collectLaunchPaths({"a.md", "notes.txt", "B.MARKDOWN", "--verbose"}, log);
  EXPECT_EQ(paths, (std::vector<std::string>{"a.md", "B.MARKDOWN"}));
  EXPECT_EQ(log.str(),
            "[SKVO] CLI arg: a.md\n[SKVO] CLI arg: notes.txt\n[SKVO] CLI arg: B.MARKDOWN\n"
            "[SKVO] CLI arg: --verbose\n");
}

TEST(LaunchArgs, NoArgumentsNoLines) {
  std::ostringstream log;
  EXPECT_TRUE(collectLaunchPaths({}, log).empty());
  EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace skvo::core
