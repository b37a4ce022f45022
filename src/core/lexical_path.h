#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skvo::core {

// A path taken apart without touching the file system. Empty components and
// "." after the first position carry no meaning and are dropped while
// splitting; a leading "." and every ".." are kept, because only the caller
// knows whether it may resolve them.
struct LexicalPath {
  bool absolute = false;
  std::vector<std::string> parts;

  [[nodiscard]] static LexicalPath split(std::string_view path);
  [[nodiscard]] std::string str() const;
};

}  // namespace skvo::core
