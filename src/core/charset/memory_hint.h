#pragma once

// A performance hint for the large buffers of document reading: a 100 MB document means
// 100 MB of fresh memory for its bytes (and as much again for decoded text), and in 4 KiB
// pages filling it costs ~25000 page faults, which take longer than the decoding itself. Where
// the platform has transparent huge pages on request (Linux, MADV_HUGEPAGE), the untouched
// buffer is marked for them, so that it fills in 2 MiB steps. Elsewhere this does nothing.
// Purely advisory: the result of the call is ignored and nothing else changes.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace skvo::core::charset_detail {

inline void adviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size < 4 * kHugePage) return;  // small buffers gain nothing
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (address + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (address + size) & ~(kHugePage - 1);
  // madvise wants the aligned address back as a pointer; nothing dereferences it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace skvo::core::charset_detail
