#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/outcome.h"

namespace skvo::core {

// How much one listing may look at. A folder is listed one level at a time
// (the page unfolds the rest on request); whether a subfolder holds any
// Markdown is found by a search bounded in depth and in entries examined.
struct FolderBounds {
  // Entries answered; the rest are counted in `more`.
  std::size_t maxEntries = 500;
  // Levels below a subfolder searched for a Markdown file.
  std::size_t searchDepth = 6;
  // Directory entries examined in all, by the listing and every search; past
  // it, a subfolder not yet searched is listed as a folder.
  std::size_t maxExamined = 20000;
};

struct FolderEntry {
  std::string name;
  bool folder = false;  // else a Markdown file
};

struct FolderListing {
  // Folders first, then files, each in the order a file manager shows them
  // (letter case ignored, runs of digits compared as numbers).
  std::vector<FolderEntry> entries;
  // Entries left out by maxEntries.
  std::size_t more = 0;
};

// The Markdown files and the folders holding any, directly in `path`. Hidden
// entries (a leading ".") are left out, symbolic links are followed, and a
// folder that leads back to `path` or above it (a link loop) is left out.
// Answers names and kinds only. A path that is not a folder is refused with
// "不是文件夹: {path}".
[[nodiscard]] Outcome<FolderListing> listFolder(const std::string& path,
                                                const FolderBounds& bounds = {});

// The file-manager order of two names.
[[nodiscard]] bool namesInFileManagerOrder(const std::string& a, const std::string& b);

[[nodiscard]] std::string folderListingJson(const FolderListing& listing);

}  // namespace skvo::core
