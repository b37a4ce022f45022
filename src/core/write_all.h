#pragma once

#include <string_view>

namespace skvo::core {

// Writes all of `bytes` to the descriptor, going on after short writes and
// interrupted calls; false (errno telling why) when a write fails.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

}  // namespace skvo::core
