#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/bridge_contract.h"
#include "core/host_commands.h"

namespace skvo::core::commands {

// page_keep {record}: the page's record of what it shows (see PageKeeper::keep).
CallResult keepPage(const nlohmann::json& args, const CommandContext& context);
// page_restore: what a starting page restores; null on an ordinary start.
CallResult takePageRestart(const nlohmann::json& args, const CommandContext& context);

}  // namespace skvo::core::commands
