/*
 * Turns an image reference written in a document into a path inside the document's folder, and
 * reads that file as a data URL. resolveAssetPath normalises the reference (backslashes, percent
 * escapes, leading slashes), walks the folder and the reference together, and refuses a result
 * that leaves the folder. readAsset reads the resolved file within kMaxAssetBytes and encodes it
 * with the media type of its path.
 */
#include "core/asset_resolver.h"

#include <algorithm>
#include <variant>

#include "core/base64.h"
#include "core/file_reading.h"
#include "core/lexical_path.h"
#include "core/media_type.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {

constexpr std::string_view kNoDirectory = "无法确定文件目录";
constexpr std::string_view kTraversal = "非法路径(路径穿越被阻止)";
constexpr std::string_view kOutsideDirectory = "资源不在当前文档目录范围内";
constexpr std::string_view kMissing = "资源不存在: ";

// "./notes" and "notes" name the same folder, while the resolved path never
// keeps a leading "."; comparing with it would refuse every image of a
// document opened as "./notes/readme.md". A ".." stays and keeps refusing.
bool isInside(const LexicalPath& resolved, const LexicalPath& directory) {
  if (resolved.absolute != directory.absolute) return false;
  auto dirBegin = directory.parts.begin();
  if (dirBegin != directory.parts.end() && *dirBegin == ".") ++dirBegin;
  const auto dirCount = static_cast<std::size_t>(directory.parts.end() - dirBegin);
  if (dirCount > resolved.parts.size()) return false;
  return std::equal(dirBegin, directory.parts.end(), resolved.parts.begin());
}

}  // namespace

Outcome<std::string> resolveAssetPath(std::string_view mdPath, std::string_view relPath) {
  LexicalPath directory = LexicalPath::split(mdPath);
  if (directory.parts.empty()) return Outcome<std::string>::failure(std::string(kNoDirectory));
  // A path with no parts fails above; otherwise its last part, the file name, is dropped to leave
  // the folder.
  directory.parts.pop_back();

  std::string reference(relPath);
  std::replace(reference.begin(), reference.end(), '\\', '/');
  // Decoding comes before splitting, so "%2e%2e" is walked as ".." just like a written one.
  reference = percentDecode(reference);
  if (!isValidUtf8(reference)) return Outcome<std::string>::failure(std::string(kTraversal));
  // A reference written from "/" means the document folder, never the file-system root.
  const std::size_t firstNonSlash = reference.find_first_not_of('/');
  reference.erase(0, firstNonSlash == std::string::npos ? reference.size() : firstNonSlash);

  const LexicalPath tail = LexicalPath::split(reference);
  LexicalPath resolved;
  resolved.absolute = directory.absolute;
  // Collapses "." and ".." as it goes. A ".." with nothing left to remove fails, so a document
  // whose own folder path starts with ".." is refused as traversal.
  auto walk = [&resolved](const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
      if (part == ".") continue;
      if (part == "..") {
        if (resolved.parts.empty()) return false;
        resolved.parts.pop_back();
      } else {
        resolved.parts.push_back(part);
      }
    }
    return true;
  };
  if (!walk(directory.parts) || !walk(tail.parts)) {
    return Outcome<std::string>::failure(std::string(kTraversal));
  }
  // Example: with the folder /home/u, "../x.png" resolves to /home/x.png, which lacks the /home/u
  // prefix and is refused.
  if (!isInside(resolved, directory)) {
    return Outcome<std::string>::failure(std::string(kOutsideDirectory));
  }
  return Outcome<std::string>::success(resolved.str());
}

Outcome<std::string> readAsset(std::string_view mdPath, std::string_view relPath) {
  Outcome<std::string> resolved = resolveAssetPath(mdPath, relPath);
  if (!resolved.ok()) return resolved;
  const auto bytes = readWholeFile(resolved.value(), kMaxAssetBytes);
  const auto* read = std::get_if<std::string>(&bytes);
  if (read == nullptr) {
    // The failure text names the reference as the page wrote it, not the resolved path.
    return Outcome<std::string>::failure(std::string(kMissing) + std::string(relPath));
  }
  return Outcome<std::string>::success("data:" + mediaTypeForPath(resolved.value()) + ";base64," +
                                       base64Encode(*read));
}

}  // namespace skvo::core
