#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace skvo::core {

// Modification time in milliseconds since the Unix epoch from a stat record;
// nothing when it lies before the epoch. The nanosecond field has another
// name on each platform, which stays in here.
[[nodiscard]] inline std::optional<std::uint64_t> modifiedMillis(const struct stat& info) {
#if defined(__APPLE__)
  const struct timespec& time = info.st_mtimespec;
#else
  const struct timespec& time = info.st_mtim;
#endif
  if (time.tv_sec < 0) return std::nullopt;
  return static_cast<std::uint64_t>(time.tv_sec) * 1000U +
         static_cast<std::uint64_t>(time.tv_nsec) / 1000000U;
}

}  // namespace skvo::core
