#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/bridge_contract.h"
#include "core/host_commands.h"

namespace skvo::core::commands {

// The commands that let a reader follow a document's links to the files
// beside it (document_links.h, folder_listing.h). Like the other host
// commands they answer at once and need no permission.
CallResult resolveLink(const nlohmann::json& args, const CommandContext& context);
CallResult listFolder(const nlohmann::json& args, const CommandContext& context);
CallResult openLocalFile(const nlohmann::json& args, const CommandContext& context);

}  // namespace skvo::core::commands
