#pragma once

#include <string>
#include <string_view>

#include "core/host_ports.h"
#include "core/outcome.h"

namespace skvo::core {

// Only web and mail links leave the viewer; the test ignores letter case but
// trims nothing, so " http://x" is refused.
[[nodiscard]] bool isAllowedExternalLink(std::string_view url);

// Hands an allowed link, unchanged, to the system handler without waiting for it.
[[nodiscard]] Outcome<Unit> openExternal(const std::string& url, UrlOpener& opener);

}  // namespace skvo::core
