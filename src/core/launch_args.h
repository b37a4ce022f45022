#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace skvo::core {

// True when the argument, lower-cased with the full Unicode mapping, ends with
// one of the Markdown extensions. Looks only at the text, never at the disk.
[[nodiscard]] bool isMarkdownPath(std::string_view argument);

// Logs every argument (the program path already removed) exactly as received
// and keeps, in order, those that pass isMarkdownPath, each made absolute
// against `workingDirectory`, the folder the program was started in (see
// absolutePath): a relative path would mean another file to a later reader
// with another working folder, and a folder part with ".." in it fails the
// containment of the document's pictures.
[[nodiscard]] std::vector<std::string> collectLaunchPaths(const std::vector<std::string>& arguments,
                                                          std::string_view workingDirectory,
                                                          std::ostream& log);

}  // namespace skvo::core
