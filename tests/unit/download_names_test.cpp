/*
 * Checks how downloads are recognised and named: isPageBlobUri accepts only object URLs of the
 * page's own origin, safeDownloadName turns a suggested name into one file name of at most 255
 * bytes, and uniqueDownloadName adds a numbered suffix, with the caller's predicate telling which
 * names are taken.
 */
#include "core/download_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace skvo::core {
namespace {

TEST(DownloadNames, OnlyThePagesOwnObjectUrlsAreDownloads) {
  EXPECT_TRUE(isPageBlobUri("blob:skvo://localhost/6f1c2a9e-93f4-4c1b-8d7e-0a1b2c3d4e5f"));
  EXPECT_FALSE(isPageBlobUri("skvo://localhost/index.html"));
  EXPECT_FALSE(isPageBlobUri("blob:https://example.com/6f1c2a9e"));
  EXPECT_FALSE(isPageBlobUri("blob:skvo://localhost.example.com/6f1c2a9e"));
  EXPECT_FALSE(isPageBlobUri("data:text/plain,x"));
}

TEST(DownloadNames, SuggestedNamesStayOneFileInsideTheFolder) {
  struct Case {
    std::string suggested;
    std::string saved;
  };
  // Slashes become '_', then leading dots and surrounding blanks are dropped: ".._.._.bashrc"
  // becomes "_.._.bashrc", "  .hidden  " becomes "hidden". A name left as "." or ".." or empty
  // becomes "download".
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"Notes (draft) – ü.html", "Notes (draft) – ü.html"},
      {"a/b.txt", "a_b.txt"},
      {"/etc/passwd", "_etc_passwd"},
      {"../../.bashrc", "_.._.bashrc"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"  .hidden  ", "hidden"},
      {"line\nbreak\x7f.txt", "line_break_.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(safeDownloadName(c.suggested), c.saved) << c.suggested;
}

TEST(DownloadNames, OverlongNamesAreCutOnACharacterBoundary) {
  std::string suggested;
  for (int i = 0; i < 200; ++i) suggested += "é";  // 400 bytes
  // 400 bytes of a two-byte character plus ".pdf" must lose characters; the 251 bytes left beside
  // the extension hold at most 125 whole ones.
  const std::string saved = safeDownloadName(suggested + ".pdf");
  EXPECT_LE(saved.size(), 255U);
  EXPECT_TRUE(saved.ends_with("é.pdf")) << "the extension or a whole character was lost";

  // The predicate marks only the saved name as taken, so " (1)" goes in and the base must shrink
  // again to stay within 255 bytes.
  const std::string unique =
      *uniqueDownloadName(saved, [&](const std::string& name) { return name == saved; });
  EXPECT_LE(unique.size(), 255U);
  EXPECT_TRUE(unique.ends_with("é (1).pdf")) << unique;
}

TEST(DownloadNames, CuttingNeverLeavesATrailingBlankAnEmptyOrAHiddenName) {
  struct Case {
    std::string suggested;
    std::string saved;
  };
  // After the cut, trailing blanks are trimmed, and each byte that is not UTF-8 counts as one
  // character; an incomplete lead pair is kept rather than backed out of.
  const Case cases[] = {
      // The cut at 255 bytes falls right after the blank.
      {std::string(254, 'a') + " bbb", std::string(254, 'a')},
      {std::string(250, 'a') + "      bbb", std::string(250, 'a')},
      // Bytes that are not UTF-8 are characters of their own, not a sequence to back out of.
      {std::string(252, '\x80') + ".txt", std::string(251, '\x80') + ".txt"},
      {std::string(256, '\x80'), std::string(255, '\x80')},
      {"\xE4\xB8" + std::string(300, 'x'), "\xE4\xB8" + std::string(253, 'x')},
  };
  for (const auto& c : cases) {
    const std::string saved = safeDownloadName(c.suggested);
    EXPECT_EQ(saved, c.saved) << c.suggested;
    EXPECT_LE(saved.size(), 255U);
  }
}

TEST(DownloadNames, TakenNamesGetTheNextFreeNumber) {
  struct Case {
    std::string name;
    std::set<std::string> taken;
    std::string unique;
  };
  // The lowest free number is chosen, filling a gap at 1; the suffix goes before the last
  // extension only, and "v1.2 notes" is treated as having none.
  const Case cases[] = {
      {"x.txt", {}, "x.txt"},
      {"x.txt", {"x.txt"}, "x (1).txt"},
      {"x.txt", {"x.txt", "x (1).txt", "x (2).txt"}, "x (3).txt"},
      {"x.txt", {"x.txt", "x (2).txt"}, "x (1).txt"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (1).gz"},
      {"README", {"README"}, "README (1)"},
      {"v1.2 notes", {"v1.2 notes"}, "v1.2 notes (1)"},
  };
  for (const auto& c : cases) {
    const auto unique =
        uniqueDownloadName(c.name, [&](const std::string& name) { return c.taken.contains(name); });
    ASSERT_TRUE(unique.has_value()) << c.name;
    EXPECT_EQ(*unique, c.unique) << c.name;
  }
}

TEST(DownloadNames, GivesUpWhenEveryNumberIsTaken) {
  // With every candidate taken the search ends with no name rather than running on.
  EXPECT_FALSE(uniqueDownloadName("x.txt", [](const std::string&) { return true; }).has_value());
}

}  // namespace
}  // namespace skvo::core
