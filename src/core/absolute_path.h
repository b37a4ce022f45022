#pragma once

#include <string>
#include <string_view>

namespace skvo::core {

// `path` as an absolute path that names what the shell means by it. A relative
// path is joined to the folder `base` (an absolute path); a relative path
// without an absolute base comes back unchanged.
//
// ".." is the parent of the folder actually reached, not of the text before it:
// when "ln" links elsewhere, "ln/../notes.md" is the notes.md beside the link's
// target, as for `cat`. So the folder up to the last ".." is resolved through
// the file system (symbolic links followed) and the rest is kept as written,
// without "." or empty components. A path without ".." keeps its spelling,
// links and all. When that folder cannot be resolved (it does not exist, or
// may not be searched), the path keeps its ".." too: the kernel fails on it in
// the same way, and taking it apart by the text would name another file.
//   ("ln/../notes.md", "/home/u")   -> "/srv/real/notes.md" (ln -> /srv/real/sub)
//   ("../notes/a.md", "/home/u/d")  -> "/home/u/notes/a.md" (no links on the way)
//   ("./docs//a.md", "/home/u")     -> "/home/u/docs/a.md"
[[nodiscard]] std::string absolutePath(std::string_view path, std::string_view base);

}  // namespace skvo::core
