/*
 * Splits a path on '/' into components and joins them back, working only on the text.
 */
#include "core/lexical_path.h"

namespace skvo::core {

LexicalPath LexicalPath::split(std::string_view path) {
  LexicalPath result;
  result.absolute = !path.empty() && path.front() == '/';
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    const bool leading = result.parts.empty() && !result.absolute;
    // Example: "./a//b/./c" keeps ".", "a", "b" and "c", but "/./a" keeps only "a", because a "."
    // is kept only as the first part of a relative path.
    if (!part.empty() && (part != "." || (leading && pos == 0))) {
      result.parts.emplace_back(part);
    }
    pos = end + 1;
  }
  return result;
}

std::string LexicalPath::str() const {
  // A trailing slash is not restored: "/a/" comes back as "/a", while "/" stays "/".
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

}  // namespace skvo::core
