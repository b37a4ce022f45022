/*
 * Exercises readAsset against a real temporary folder. A document at notes/readme.md references
 * files by relative paths, and each read either returns a data: URL or fails with an error that
 * quotes the reference exactly as written. In that URL the media type comes from the extension and
 * the bytes are in base64. SetUp builds the folder tree, and the tests add files, FIFOs, sockets,
 * symlinks and sparse files beside it. They check that only regular files up to kMaxAssetBytes are
 * read, that a path leaving the document folder is refused before any file is opened, and that
 * links inside the folder are followed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/asset_resolver.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

// <tmp>/notes/readme.md is the open document; <tmp>/outside lies next to its folder.
class AssetReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "notes" / "images");
    // A directory named like an image, so the read has to refuse it by file type and not by
    // extension.
    fs::create_directories(root_ / "notes" / "sub.png");
    fs::create_directories(root_ / "outside");
    write(root_ / "notes" / "readme.md", "# doc\n");
    mdPath_ = (root_ / "notes" / "readme.md").string();
  }

  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  // dir_ is declared before root_, so the temporary directory exists by the time root_ binds a
  // reference to its path.
  test::TempDir dir_{"skvo-asset-"};
  const fs::path& root_ = dir_.path();
  std::string mdPath_;
};

TEST_F(AssetReadTest, AnswersTheFileAsDataUrl) {
  // The upper-case extension still maps to image/png, and the backslash in the reference below is
  // treated as a path separator.
  write(root_ / "notes" / "images" / "a.PNG", "foobar");
  // The reference writes the space as %20, which is decoded before the file is looked up.
  write(root_ / "notes" / "my pic.jpeg", std::string("\xff\xd8\xff", 3));

  const Outcome<std::string> png = readAsset(mdPath_, "images\\a.PNG");
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png.value(), "data:image/png;base64,Zm9vYmFy");

  const Outcome<std::string> jpeg = readAsset(mdPath_, "./my%20pic.jpeg");
  ASSERT_TRUE(jpeg.ok()) << jpeg.error();
  // Three bytes make exactly four base64 characters, so no padding appears.
  EXPECT_EQ(jpeg.value(), "data:image/jpeg;base64,/9j/");
}

TEST_F(AssetReadTest, EmptyFileGivesEmptyPayloadAndUnknownTypeIsOctetStream) {
  write(root_ / "notes" / "empty.gif", "");
  // The .tif extension has no mapped type, so it falls back to application/octet-stream; its three
  // bytes again give four characters.
  write(root_ / "notes" / "scan.tif", "II*");

  const Outcome<std::string> empty = readAsset(mdPath_, "empty.gif");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty.value(), "data:image/gif;base64,");

  const Outcome<std::string> tif = readAsset(mdPath_, "scan.tif");
  ASSERT_TRUE(tif.ok()) << tif.error();
  EXPECT_EQ(tif.value(), "data:application/octet-stream;base64,SUkq");
}

TEST_F(AssetReadTest, UnreadableTargetsNameTheReferenceAsWritten) {
  write(root_ / "notes" / "a.png", "png");
  const std::string cases[] = {
      "missing.png",   // does not exist
      "sub.png",       // a directory
      "/etc/hosts",    // re-rooted into the document folder
      "",              // the document folder itself
      "a.png%00.txt",  // a name cannot hold NUL; must not fall back to a.png
  };
  for (const std::string& relPath : cases) {
    const Outcome<std::string> result = readAsset(mdPath_, relPath);
    ASSERT_FALSE(result.ok()) << relPath;
    // Every refusal here carries the same not-found text with the reference appended, so a
    // directory, a re-rooted absolute path and a name containing NUL all look like a missing file.
    EXPECT_EQ(result.error(), "资源不存在: " + relPath);
  }
}

// What an archive or repository can carry beside a document. None of these may
// hold the host (a FIFO without writer blocks a plain open for good) or grow it
// without end (/dev/zero never ends); each answers the missing picture at once.
TEST_F(AssetReadTest, OnlyRegularFilesWithinTheBoundAreRead) {
  const fs::path notes = root_ / "notes";
  test::makeFifo(notes / "pipe.png");
  fs::create_symlink("/dev/zero", notes / "zero.png");
  fs::create_directory(notes / "x.png");
  test::makeSocketFile(notes / "socket.png");
  // One byte over kMaxAssetBytes is refused by size alone, whatever the content.
  test::makeSparseFile(notes / "huge.png", kMaxAssetBytes + 1);
  // A link to the FIFO is refused too, so the type check applies to the link's target.
  fs::create_symlink(notes / "pipe.png", notes / "to-pipe.png");
  const std::string refused[] = {"pipe.png",   "zero.png", "x.png",
                                 "socket.png", "huge.png", "to-pipe.png"};
  for (const std::string& relPath : refused) {
    const Outcome<std::string> result = readAsset(mdPath_, relPath);
    ASSERT_FALSE(result.ok()) << relPath;
    EXPECT_EQ(result.error(), "资源不存在: " + relPath);
  }

  // A file of exactly kMaxAssetBytes bytes is still read.
  test::makeSparseFile(notes / "largest.png", kMaxAssetBytes);
  const Outcome<std::string> largest = readAsset(mdPath_, "largest.png");
  ASSERT_TRUE(largest.ok()) << largest.error();
  // Base64 takes 4 characters for each started group of 3 bytes, which is (n + 2) / 3 * 4; for
  // example n = 4 gives 6 / 3 * 4 = 8.
  EXPECT_EQ(largest.value().size(),
            std::string("data:image/png;base64,").size() + (kMaxAssetBytes + 2) / 3 * 4);
}

TEST_F(AssetReadTest, RefusesToLeaveTheFolderBeforeTouchingAnyFile) {
  write(root_ / "outside" / "secret.png", "secret");
  // The outside file exists, yet the reply is the folder-bound error and not not-found, so the
  // bound is decided on the path alone.
  const Outcome<std::string> result = readAsset(mdPath_, "../outside/secret.png");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "资源不在当前文档目录范围内");
}

TEST_F(AssetReadTest, FollowsSymbolicLinksInsideTheFolder) {
  write(root_ / "outside" / "real.svg", "<svg/>");
  // The link sits inside notes while its target lies outside; the read follows it, and "<svg/>"
  // encodes to PHN2Zy8+.
  fs::create_symlink(root_ / "outside" / "real.svg", root_ / "notes" / "link.svg");

  const Outcome<std::string> result = readAsset(mdPath_, "link.svg");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), "data:image/svg+xml;base64,PHN2Zy8+");
}

}  // namespace
}  // namespace skvo::core
