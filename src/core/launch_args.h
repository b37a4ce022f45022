#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace skvo::core {

// True when the argument, lower-cased with the full Unicode mapping, ends with
// one of the Markdown extensions. Looks only at the text, never at the disk.
[[nodiscard]] bool isMarkdownPath(std::string_view argument);

// Logs every argument (the program path already removed) and keeps, unchanged
// and in order, those that pass isMarkdownPath.
[[nodiscard]] std::vector<std::string> collectLaunchPaths(const std::vector<std::string>& arguments,
                                                          std::ostream& log);

}  // namespace skvo::core
