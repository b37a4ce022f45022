#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/app_config.h"

namespace skvo::core {

enum class ConfigLoadFailure { None, BuildFailed, ThreadUnavailable };

struct ConfigLoad {
  std::optional<AppConfig> config;
  ConfigLoadFailure failure = ConfigLoadFailure::None;
  std::string detail;
};

// Runs the builder once on a short-lived thread with an 8 MiB stack and waits
// for it: parsing the policy and the window table is recursion-heavy enough
// that the main thread's stack size must not decide whether start-up works.
[[nodiscard]] ConfigLoad loadConfigOnLargeStack(const std::function<AppConfig()>& build);

}  // namespace skvo::core
