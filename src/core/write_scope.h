#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace skvo::core {

// The files the page may write: exactly those the user picked in a save
// dialog during this run. Paths are compared in canonical form (symbolic
// links and "." / ".." resolved), both when granted and when written, so a
// path spelt differently still matches and a link put in place of the chosen
// file after the dialog leads elsewhere and is refused.
class WriteScope {
 public:
  void grant(const std::string& path);
  // The canonical path to write when `path` is granted; nothing otherwise.
  [[nodiscard]] std::optional<std::string> permitted(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> granted_;
};

// The canonical form of a path that need not exist yet: the existing part is
// resolved through the file system, the rest lexically. Nothing for a
// relative path, one with a NUL byte, or one the system cannot resolve.
[[nodiscard]] std::optional<std::string> canonicalWritePath(const std::string& path);

}  // namespace skvo::core
