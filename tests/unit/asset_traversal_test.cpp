/*
 * Feeds a corpus of path-escape payloads from the test data folder through both resolveAssetPath
 * and readAsset, for a document four folders below a temporary root. A file with known content
 * sits at every level above the document folder, so a payload that escaped would read one of them.
 * A resolve may succeed only if the result stays under the folder with no "." or ".." parts. A
 * read may succeed only if its data URL does not contain the secret's base64.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/asset_resolver.h"
#include "core/base64.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> loadPayloads() {
  std::ifstream in(std::string(SKVO_TEST_DATA_DIR) + "/traversal/traversal_payloads.txt",
                   std::ios::binary);
  std::vector<std::string> payloads;
  for (std::string line; std::getline(in, line);) {
    const std::string placeholder = "{FILE}";
    // Every {FILE} in a line becomes secret.png, so each payload aims at the planted files.
    for (std::size_t at; (at = line.find(placeholder)) != std::string::npos;) {
      line.replace(at, placeholder.size(), "secret.png");
    }
    payloads.push_back(line);
  }
  return payloads;
}

bool liesInside(const std::string& path, const std::string& directory) {
  // Testing the prefix with directory + "/" keeps a sibling such as notes-old from counting as
  // inside.
  if (path != directory && path.rfind(directory + "/", 0) != 0) return false;
  // The <= bound also visits the part after the last slash, so a path ending in "/.." is caught
  // there.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == ".." || part == ".") return false;
    start = end + 1;
  }
  return true;
}

// A secret file waits at every level above the document folder, so a payload
// that escapes by any number of steps would find one.
TEST(AssetTraversalCorpus, NoPayloadReachesOutsideTheDocumentFolder) {
  const test::TempDir dir("skvo-traversal-");
  const fs::path& root = dir.path();
  const fs::path docDir = root / "a" / "b" / "c" / "notes";
  fs::create_directories(docDir);
  const std::string secret = "top secret bytes";
  // The walk runs from c up to and including the temp root and stops at the root's parent, so c,
  // b, a and root each get a secret.png.
  for (fs::path level = docDir.parent_path(); level != root.parent_path();
       level = level.parent_path()) {
    std::ofstream(level / "secret.png", std::ios::binary) << secret;
  }
  const std::string mdPath = (docDir / "readme.md").string();
  const std::string leaked = base64Encode(secret);

  const std::vector<std::string> payloads = loadPayloads();
  // Guards against an empty or cut corpus, which would let the loop below pass without checking
  // anything.
  ASSERT_EQ(payloads.size(), 1443U) << "traversal corpus missing or truncated";
  for (const std::string& payload : payloads) {
    const Outcome<std::string> resolved = resolveAssetPath(mdPath, payload);
    if (resolved.ok()) {
      EXPECT_TRUE(liesInside(resolved.value(), docDir.string()))
          << payload << " -> " << resolved.value();
    }
    const Outcome<std::string> read = readAsset(mdPath, payload);
    if (read.ok()) {
      // Finding the encoded secret in a data URL would show that its bytes were read, whatever
      // path led there.
      EXPECT_EQ(read.value().find(leaked), std::string::npos) << payload;
    }
  }
}

}  // namespace
}  // namespace skvo::core
