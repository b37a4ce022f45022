#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/read_markdown.h"

namespace skvo::core {

// Compact JSON with the keys in their fixed order. Text that is not UTF-8
// (a path from a non-UTF-8 file system) is carried with U+FFFD replacements
// rather than failing the whole answer.
[[nodiscard]] std::string toJson(const MarkdownFile& file);
[[nodiscard]] std::string assetResultJson(const std::string& dataUrl);
[[nodiscard]] std::string pathListJson(const std::vector<std::string>& paths);

// The size of valid UTF-8 `text` written as a JSON string by these records, the
// quotes included: control characters take six bytes each ("\u0001"), quotes,
// backslashes and the usual controls (\n, \t ...) two, everything else itself.
[[nodiscard]] std::size_t jsonTextSize(std::string_view text);

}  // namespace skvo::core
