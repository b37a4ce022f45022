/*
 * Tests WriteScope, which grants one chosen output file and then reports whether a later path may
 * be written. permitted returns the granted path when the given spelling means the same file, and
 * nothing otherwise. Other names, trailing slashes, relative or empty paths, embedded NUL bytes,
 * and links swapped in after the grant are all refused.
 */
#include "core/write_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

class WriteScopeTest : public ::testing::Test {
 protected:
  // Each test starts with docs/out.html granted; docs/sub and other exist so that ".." spellings
  // through them can resolve.
  WriteScopeTest() {
    fs::create_directories(dir.path() / "docs" / "sub");
    fs::create_directories(dir.path() / "other");
    chosen = dir / "docs/out.html";
    scope.grant(chosen);
  }

  test::TempDir dir;
  std::string chosen;
  WriteScope scope;
};

TEST_F(WriteScopeTest, OnlyTheChosenFileIsPermittedHoweverItIsSpelt) {
  const std::string root = dir.path().string();
  struct Case {
    std::string path;
    bool permitted;
  };
  // The folder "missing" is never created, yet that spelling is permitted, so ".." need not pass
  // through a real folder.
  const Case cases[] = {
      {chosen, true},
      {root + "/docs//out.html", true},
      {root + "/docs/./out.html", true},
      {root + "/docs/sub/../out.html", true},
      {root + "/docs/missing/../out.html", true},
      {root + "/docs/out.htm", false},
      {root + "/docs/sub/out.html", false},
      {root + "/other/../docs/sub/../../docs/out.html.bak", false},
      {root + "/docs/out.html/", false},
      {root + "/docs/out.html/..", false},
      {root + "/docs/../../" + dir.path().filename().string() + "/other/out.html", false},
      {"docs/out.html", false},
      {"", false},
      {chosen + std::string(1, '\0') + "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scope.permitted(c.path).has_value(), c.permitted) << c.path;
  }
  // A permitted spelling yields the granted path, not the spelling passed in.
  EXPECT_EQ(scope.permitted(root + "/docs/sub/../out.html"), chosen);
}

TEST_F(WriteScopeTest, ALinkPutInPlaceOfTheChosenFileLeadsNowhere) {
  const std::string target = dir / "other/secret.txt";
  test::writeBytes(target, "keep");
  // The link is made after the grant, so the refusal is decided when permitted is called.
  fs::create_symlink(target, chosen);
  EXPECT_FALSE(scope.permitted(chosen).has_value());
  // A linked folder on the way is refused the same way.
  fs::remove(chosen);
  // Renaming docs frees its name for a folder link, so chosen now leads into other.
  fs::rename(dir.path() / "docs", dir.path() / "docs-moved");
  fs::create_directory_symlink(dir.path() / "other", dir.path() / "docs");
  EXPECT_FALSE(scope.permitted(chosen).has_value());
}

TEST_F(WriteScopeTest, AChosenLinkIsGrantedAsTheFileItNames) {
  const std::string target = dir / "other/real.html";
  const std::string link = dir / "docs/link.html";
  test::writeBytes(target, "");
  fs::create_symlink(target, link);
  scope.grant(link);
  // Granting a link grants its target, which both spellings return.
  EXPECT_EQ(scope.permitted(link), target);
  EXPECT_EQ(scope.permitted(target), target);
}

TEST(WriteScope, NothingIsPermittedBeforeAGrant) {
  const WriteScope scope;
  EXPECT_FALSE(scope.permitted("/tmp/x.html").has_value());
}

}  // namespace
}  // namespace skvo::core
