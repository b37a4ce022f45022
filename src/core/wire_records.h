#pragma once

#include <string>
#include <vector>

#include "core/read_markdown.h"

namespace skvo::core {

// Compact JSON with the keys in their fixed order. Text that is not UTF-8
// (a path from a non-UTF-8 file system) is carried with U+FFFD replacements
// rather than failing the whole answer.
[[nodiscard]] std::string toJson(const MarkdownFile& file);
[[nodiscard]] std::string assetResultJson(const std::string& dataUrl);
[[nodiscard]] std::string pathListJson(const std::vector<std::string>& paths);

}  // namespace skvo::core
