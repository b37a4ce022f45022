#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/outcome.h"

namespace skvo::core {

// Resolves an image reference written in the document at mdPath to a path
// inside the document's folder. Purely lexical: nothing on disk is consulted,
// so a symbolic link inside the folder is followed later when reading.
// An mdPath without a folder part ("readme.md") makes references relative to
// the current working directory.
[[nodiscard]] Outcome<std::string> resolveAssetPath(std::string_view mdPath,
                                                    std::string_view relPath);

// The largest picture read. Its answer is a third larger again as base64, passes
// through the bridge as one JSON text and lives in the page as a string: 64 MiB
// is past any picture a document shows (a 50-megapixel photo is about 20 MiB)
// and keeps one answer from holding the window for long.
inline constexpr std::size_t kMaxAssetBytes = std::size_t{64} * 1024 * 1024;

// Resolves the reference and answers the whole file as "data:{mime};base64,{payload}".
// Only a regular file (a symbolic link to one included) of at most kMaxAssetBytes is
// read; a FIFO, socket, device or directory is never read, so nothing in the
// document's folder can hold or exhaust the host. Every failure to read answers
// "资源不存在: {relPath}", which the page shows as a missing picture.
[[nodiscard]] Outcome<std::string> readAsset(std::string_view mdPath, std::string_view relPath);

}  // namespace skvo::core
