/*
 * Keeps the set of canonical paths granted for writing, guarded by a mutex so grant and permitted
 * may run on different threads. Both canonicalize the path first, so a path granted in one
 * spelling matches when written in another.
 */
#include "core/write_scope.h"

#include <filesystem>
#include <system_error>

namespace skvo::core {

std::optional<std::string> canonicalWritePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.front() != '/') {
    return std::nullopt;
  }
  std::error_code error;
  // weakly_canonical resolves the existing prefix through symbolic links and normalizes the rest.
  // The error_code overload makes a failure give nothing instead of throwing.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  if (error) return std::nullopt;
  return canonical.string();
}

void WriteScope::grant(const std::string& path) {
  const auto canonical = canonicalWritePath(path);
  // A path that cannot be canonicalized is silently not granted.
  if (!canonical) return;
  const std::lock_guard lock(mutex_);
  granted_.insert(*canonical);
}

std::optional<std::string> WriteScope::permitted(const std::string& path) const {
  auto canonical = canonicalWritePath(path);
  if (!canonical) return std::nullopt;
  const std::lock_guard lock(mutex_);
  if (granted_.count(*canonical) == 0) return std::nullopt;
  return canonical;
}

}  // namespace skvo::core
