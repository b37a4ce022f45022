/*
 * Checks how listFolder picks and orders the entries of a folder, using real files in a fresh
 * temporary folder. It lists Markdown files, and folders that hold Markdown somewhere below them,
 * in file-manager order. It follows symbolic links without looping and honours FolderBounds. It
 * refuses anything that is not a folder, and namesInFileManagerOrder is checked pair by pair.
 * Helpers build the trees and flatten each listing into one vector of names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/folder_listing.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

// Appends "/" to folder names, so one vector comparison checks both the order and the kind of each
// entry.
std::vector<std::string> shown(const FolderListing& listing) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : listing.entries) {
    names.push_back(entry.folder ? entry.name + "/" : entry.name);
  }
  return names;
}

// Creates any missing parent folders first, so a single path like "deep/a/b/c/end.md" yields a
// Markdown file at any depth.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  test::writeBytes(path, "# x\n");
}

TEST(FolderListing, ListsMarkdownAndFoldersHoldingItInFileManagerOrder) {
  const test::TempDir dir("skvo-listing-");
  const fs::path root = dir.path();
  for (const char* file :
       {"README.md", "chapter10.md", "Chapter2.md", "chapter1.md", "b.MARKDOWN", "notes.mkd",
        "deep/a/b/c/end.md", "guide/intro.md", ".hidden.md", ".git/HEAD.md", "Zeta/z.md"}) {
    touch(root / file);
  }
  // Left out: what is not Markdown, a folder with none, a hidden folder.
  test::writeBytes(root / "picture.png", "x");
  test::writeBytes(root / "script.sh", "x");
  fs::create_directories(root / "empty/inner");
  test::writeBytes(root / "empty/inner/data.txt", "x");
  // A folder whose name ends in ".md" but holds nothing is neither listed as a file nor as a
  // folder.
  fs::create_directories(root / "folder.md");

  const Outcome<FolderListing> listing = listFolder(root.string());
  ASSERT_TRUE(listing.ok()) << listing.error();
  // Folders come before files, and case is ignored, so "Zeta/" follows "guide/". Digit runs
  // compare as numbers: chapter1 < Chapter2 < chapter10. "deep/" is shown because its file four
  // levels down lies within the default bounds. Hidden names are absent.
  EXPECT_EQ(shown(listing.value()),
            (std::vector<std::string>{"deep/", "guide/", "Zeta/", "b.MARKDOWN", "chapter1.md",
                                      "Chapter2.md", "chapter10.md", "notes.mkd", "README.md"}));
  EXPECT_EQ(listing.value().more, 0U);
  // Exact JSON text: key order "entries" then "more", each entry with "name" and "kind", compact
  // form.
  EXPECT_EQ(folderListingJson(listFolder((root / "guide").string()).value()),
            R"({"entries":[{"name":"intro.md","kind":"markdown"}],"more":0})");
}

TEST(FolderListing, FollowsLinksButNeverLoops) {
  const test::TempDir dir("skvo-listing-links-");
  const fs::path root = dir.path();
  touch(root / "docs/guide.md");
  touch(root / "elsewhere/far.md");
  fs::create_directory_symlink(root / "elsewhere", root / "docs/linked");
  fs::create_directory_symlink(root / "docs", root / "docs/self");
  fs::create_directory_symlink(root, root / "docs/up");
  fs::create_directories(root / "docs/ring/a");
  fs::create_directory_symlink(root / "docs/ring", root / "docs/ring/a/back");
  // A file link appears as its own entry next to its target, while a link that points nowhere is
  // left out.
  fs::create_symlink(root / "docs/guide.md", root / "docs/alias.md");
  fs::create_symlink(root / "nowhere.md", root / "docs/dangling.md");

  const Outcome<FolderListing> listing = listFolder((root / "docs").string());
  ASSERT_TRUE(listing.ok()) << listing.error();
  // "self" and "up" lead back to the folder or above it; the ring holds no Markdown.
  EXPECT_EQ(shown(listing.value()), (std::vector<std::string>{"linked/", "alias.md", "guide.md"}));
}

TEST(FolderListing, StaysWithinItsBounds) {
  const test::TempDir dir("skvo-listing-bounds-");
  const fs::path root = dir.path();
  for (int i = 0; i < 12; ++i) touch(root / ("f" + std::to_string(i) + ".md"));
  touch(root / "a/1/2/3/4/deep.md");
  touch(root / "b/1/shallow.md");
  fs::create_directories(root / "none");
  test::writeBytes(root / "none/data.txt", "x");

  FolderBounds bounds;
  bounds.maxEntries = 5;
  bounds.searchDepth = 2;
  const Outcome<FolderListing> listing = listFolder(root.string(), bounds);
  ASSERT_TRUE(listing.ok());
  // "a" holds Markdown only below the searched depth.
  EXPECT_EQ(shown(listing.value()),
            (std::vector<std::string>{"b/", "f0.md", "f1.md", "f2.md", "f3.md"}));
  // Thirteen entries qualify (b/ and twelve files). Five are shown, so more is 13 - 5 = 8.
  EXPECT_EQ(listing.value().more, 8U);

  // Past the examined entries (here the folder's own 15), a folder not searched is shown
  // rather than hidden; unfolding it tells.
  bounds = FolderBounds{};
  const auto folders = [&] {
    std::vector<std::string> names = shown(listFolder(root.string(), bounds).value());
    // Keeps only the first three names, where the folders sort.
    names.resize(3);
    return names;
  };
  EXPECT_EQ(folders(), (std::vector<std::string>{"a/", "b/", "f0.md"}));
  // The root holds 12 files plus a, b and none, so its own entries use up all 15 examinations.
  bounds.maxExamined = 15;
  EXPECT_EQ(folders(), (std::vector<std::string>{"a/", "b/", "none/"}));
}

TEST(FolderListing, RefusesWhatIsNotAFolder) {
  const test::TempDir dir("skvo-listing-refusals-");
  touch(dir.path() / "a.md");
  test::makeFifo(dir.path() / "pipe");
  for (const std::string& path :
       {dir / "a.md", dir / "missing", dir / "pipe", std::string(), std::string("a\0b", 3)}) {
    const Outcome<FolderListing> listing = listFolder(path);
    ASSERT_FALSE(listing.ok());
    // Every refusal carries the same fixed prefix followed by the path exactly as passed, the
    // empty one included.
    EXPECT_EQ(listing.error(), "不是文件夹: " + path);
  }
}

TEST(FolderListing, OrdersNamesAsAFileManagerDoes) {
  const std::vector<std::string> sorted{"a",  "A2", "a10",       "a010b",
                                        "ab", "B",  "chapter 9", "chapter 10"};
  // Each neighbouring pair is tested in both directions, so the comparator must be strict. "a" <
  // "A2" shows case is ignored, "A2" < "a10" shows numbers compare by value, "a10" < "a010b" puts
  // the shorter name first when the numbers tie, and "a010b" < "ab" puts digits before letters.
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    SCOPED_TRACE(sorted[i] + " < " + sorted[i + 1]);
    EXPECT_TRUE(namesInFileManagerOrder(sorted[i], sorted[i + 1]));
    EXPECT_FALSE(namesInFileManagerOrder(sorted[i + 1], sorted[i]));
  }
}

}  // namespace
}  // namespace skvo::core
