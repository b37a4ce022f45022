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

// `path` as an absolute path: a relative one is taken from the folder `base`
// (an absolute path), and "." and ".." are then resolved by the text alone
// ("/.." is "/"), without following symbolic links. A relative path without
// an absolute base comes back unchanged.
//   ("../notes/a.md", "/home/u/docs") -> "/home/u/notes/a.md"
//   ("/srv/./x/../a.md", anything)    -> "/srv/a.md"
[[nodiscard]] std::string absolutePath(std::string_view path, std::string_view base);

}  // namespace skvo::core
