#pragma once

#include <string>
#include <string_view>

namespace skvo::core {

// Lexical file name and parent of a path, with the semantics of a path
// library's file_name() and parent() on Unix: repeated and trailing slashes
// and "." components are ignored; the file name of a path that ends in ".."
// or is "/" is empty; the parent of "/a" is "/", of "a" and of "/" is empty.
//   "/docs/a.md" -> "a.md", "/docs"      "/docs//a.md/" -> "a.md", "/docs"
//   "/a.md" -> "a.md", "/"               "a.md" -> "a.md", ""
//   "/" -> "", ""                        "/docs/.." -> "", "/docs"
[[nodiscard]] std::string pathFileName(std::string_view path);
[[nodiscard]] std::string pathParent(std::string_view path);

}  // namespace skvo::core
