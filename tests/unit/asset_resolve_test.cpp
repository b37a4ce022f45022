/*
 * Table-driven check of resolveAssetPath, the string-only step that joins a document path and a
 * relative reference into one normalised path. Each row expects either a path or one of three
 * errors. kNoDirectory means the document path yields no folder. kTraversal means a ".." would
 * climb past the top of the path, or certain percent-decoded bytes were refused. kOutside means
 * the result is a proper path that does not lie under the document folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/asset_resolver.h"

namespace skvo::core {
namespace {

// These texts must match the resolver's messages byte for byte, because each row compares its
// error with EXPECT_EQ.
constexpr const char* kNoDirectory = "无法确定文件目录";
constexpr const char* kTraversal = "非法路径(路径穿越被阻止)";
constexpr const char* kOutside = "资源不在当前文档目录范围内";

// An empty error in a row means success is expected and resolved holds the path.
struct ResolveCase {
  std::string mdPath;
  std::string relPath;
  std::string resolved;  // empty when an error is expected
  std::string error;
};

TEST(AssetResolvePath, ResolvesInsideTheDocumentFolderAndRefusesTheRest) {
  // Leading slashes are stripped, so absolute references and file: URLs are re-rooted in the
  // folder. A "+" stays a plus, a stray "%" stays literal, and a query string stays part of the
  // name. For example, "../notes/a.png" from /docs/notes climbs to /docs and comes back into
  // notes, so it is allowed. "../notes-old/a.png" shares the folder's leading text but not its
  // path component, so it is refused.
  const std::vector<ResolveCase> cases = {
      {"/docs/notes/readme.md", "images/a.png", "/docs/notes/images/a.png", ""},
      {"/docs/notes/readme.md", "./a.png", "/docs/notes/a.png", ""},
      {"/docs/notes/readme.md", "sub/../a.png", "/docs/notes/a.png", ""},
      {"/docs/notes/readme.md", "images\\a.png", "/docs/notes/images/a.png", ""},
      {"/docs/notes/readme.md", "my%20pic.png", "/docs/notes/my pic.png", ""},
      {"/docs/notes/readme.md", "a+b.png", "/docs/notes/a+b.png", ""},
      {"/docs/notes/readme.md", "100%.png", "/docs/notes/100%.png", ""},
      {"/docs/notes/readme.md", "/etc/hosts", "/docs/notes/etc/hosts", ""},
      {"/docs/notes/readme.md", "///etc//hosts", "/docs/notes/etc/hosts", ""},
      {"/docs/notes/readme.md", "file:///docs/notes/a.png", "/docs/notes/file:/docs/notes/a.png",
       ""},
      {"/docs/notes/readme.md", "a.png?v=2", "/docs/notes/a.png?v=2", ""},
      {"/docs/notes/readme.md", "", "/docs/notes", ""},
      {"/docs/notes/readme.md", "img/./x/.././a.png", "/docs/notes/img/a.png", ""},
      {"/docs//notes/./readme.md", "a.png", "/docs/notes/a.png", ""},
      // An encoded backslash is decoded after backslashes were turned into
      // slashes, so it stays an ordinary character of the name.
      {"/docs/notes/readme.md", "..%5ca.png", "/docs/notes/..\\a.png", ""},
      {"/docs/notes/readme.md", "%2e%2e/x.png", "", kOutside},
      {"/docs/notes/readme.md", "..%2fx.png", "", kOutside},
      {"/docs/notes/readme.md", "../x.png", "", kOutside},
      {"/docs/notes/readme.md", "..\\x.png", "", kOutside},
      {"/docs/notes/readme.md", "../notes/a.png", "/docs/notes/a.png", ""},
      {"/docs/notes/readme.md", "../notes-old/a.png", "", kOutside},
      {"/docs/notes/readme.md", "..", "", kOutside},
      {"/docs/notes/readme.md", "../../../../../x.png", "", kTraversal},
      {"/docs/notes/readme.md", "%FF.png", "", kTraversal},
      {"/docs/notes/readme.md", "%C0%AE%C0%AE/x.png", "", kTraversal},
      // A ".." left in the document path can never be matched by a normalised path.
      {"/docs/x/../notes/readme.md", "a.png", "", kOutside},
      // A bare file name leaves the working directory as the document folder.
      {"readme.md", "images/a.png", "images/a.png", ""},
      {"readme.md", "/etc/hosts", "etc/hosts", ""},
      {"readme.md", "../x.png", "", kTraversal},
      {"readme.md", "a/../../x.png", "", kTraversal},
      {"notes/readme.md", "a.png", "notes/a.png", ""},
      {"notes/readme.md", "../x.png", "", kOutside},
      // "./notes" and "notes" are the same folder.
      {"./notes/readme.md", "a.png", "notes/a.png", ""},
      {"./readme.md", "a.png", "a.png", ""},
      {"./notes/readme.md", "../x.png", "", kOutside},
      {"/readme.md", "a.png", "/a.png", ""},
      {"/readme.md", "../a.png", "", kTraversal},
      {"", "a.png", "", kNoDirectory},
      {"/", "a.png", "", kNoDirectory},
      {"//", "a.png", "", kNoDirectory},
  };
  for (const ResolveCase& c : cases) {
    // Each row is resolved on its own; there is no shared state between rows.
    const Outcome<std::string> result = resolveAssetPath(c.mdPath, c.relPath);
    if (c.error.empty()) {
      // ASSERT inside the loop ends the test at the first failing row, so later rows go unchecked
      // until that row passes.
      ASSERT_TRUE(result.ok()) << c.mdPath << " + " << c.relPath << ": " << result.error();
      EXPECT_EQ(result.value(), c.resolved) << c.mdPath << " + " << c.relPath;
    } else {
      // The message is built only when the assertion fails, that is when result holds a value, so
      // value() is read only in that case.
      ASSERT_FALSE(result.ok()) << c.mdPath << " + " << c.relPath << " -> " << result.value();
      EXPECT_EQ(result.error(), c.error) << c.mdPath << " + " << c.relPath;
    }
  }
}

}  // namespace
}  // namespace skvo::core
