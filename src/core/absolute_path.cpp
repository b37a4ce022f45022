#include "core/absolute_path.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/lexical_path.h"

namespace skvo::core {

namespace {

// The path with every symbolic link and "." or ".." resolved, or nothing when
// some part of it cannot be walked.
std::optional<std::string> realFolder(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

}  // namespace

std::string absolutePath(std::string_view path, std::string_view base) {
  const bool absolute = !path.empty() && path.front() == '/';
  if (!absolute && (base.empty() || base.front() != '/')) return std::string(path);
  const std::string joined =
      absolute ? std::string(path) : std::string(base) + "/" + std::string(path);
  LexicalPath written = LexicalPath::split(joined);
  // A NUL byte ends the text a system call sees; such a path names no file anyway.
  if (joined.find('\0') != std::string::npos) return written.str();

  std::size_t rest = written.parts.size();
  while (rest > 0 && written.parts[rest - 1] != "..") --rest;
  if (rest == 0) return written.str();

  LexicalPath folder{
      true, {written.parts.begin(), written.parts.begin() + static_cast<std::ptrdiff_t>(rest)}};
  const auto real = realFolder(folder.str());
  if (!real) return written.str();
  std::string out = *real;
  for (std::size_t i = rest; i < written.parts.size(); ++i) {
    if (out.back() != '/') out += '/';
    out += written.parts[i];
  }
  return out;
}

}  // namespace skvo::core
