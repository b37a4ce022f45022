#pragma once

#include <string>

#include "core/host_ports.h"
#include "core/outcome.h"

namespace skvo::core {

// The body of `open_external`: hands an allowed link (link_allow_list.h),
// unchanged, to the system handler without waiting for it.
[[nodiscard]] Outcome<Unit> openExternal(const std::string& url, UrlOpener& opener);

}  // namespace skvo::core
