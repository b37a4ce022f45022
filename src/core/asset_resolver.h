#pragma once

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

// Resolves the reference and answers the whole file as
// "data:{mime};base64,{payload}".
[[nodiscard]] Outcome<std::string> readAsset(std::string_view mdPath, std::string_view relPath);

}  // namespace skvo::core
