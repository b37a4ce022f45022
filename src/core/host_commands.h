#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/bridge_contract.h"
#include "core/host_ports.h"
#include "core/host_state.h"
#include "core/read_markdown.h"

namespace skvo::core {

// What the host commands reach besides their arguments.
struct CommandContext {
  HostState& state;
  std::shared_ptr<EventSink> events;
  UrlOpener& opener;
  // Where read_markdown notes the document it opened (see readMarkdown).
  std::string traceFilePath = kDefaultTraceFilePath;
};

// The five host commands: each checks its arguments and answers the page at
// once. The router's table (bridge_router.cpp) matches the names and frames
// the answers; host commands need no permission.
namespace commands {
using Handler = CallResult (*)(const nlohmann::json& args, const CommandContext& context);
CallResult readMarkdown(const nlohmann::json& args, const CommandContext& context);
CallResult readAsset(const nlohmann::json& args, const CommandContext& context);
CallResult watchFile(const nlohmann::json& args, const CommandContext& context);
CallResult openExternal(const nlohmann::json& args, const CommandContext& context);
CallResult takePendingOpen(const nlohmann::json& args, const CommandContext& context);
}  // namespace commands

}  // namespace skvo::core
