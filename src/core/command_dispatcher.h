#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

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

// handled=false means the name is not one of the host commands (the router
// then tries the shell operations, or answers "not found"). Otherwise, when
// ok, `text` is the compact JSON of the value; when not, the plain error text.
struct CommandAnswer {
  bool handled = false;
  bool ok = false;
  std::string text;
};

// The host's command dispatcher: the host-command rows of the routing table
// (bridge_router.cpp), matched byte for byte.
[[nodiscard]] CommandAnswer dispatchCommand(std::string_view name, const nlohmann::json& args,
                                            const CommandContext& context);

// The five command bodies with their argument checks, as the routing table
// calls them.
namespace commands {
using Handler = CommandAnswer (*)(const nlohmann::json& args, const CommandContext& context);
CommandAnswer readMarkdown(const nlohmann::json& args, const CommandContext& context);
CommandAnswer readAsset(const nlohmann::json& args, const CommandContext& context);
CommandAnswer watchFile(const nlohmann::json& args, const CommandContext& context);
CommandAnswer openExternal(const nlohmann::json& args, const CommandContext& context);
CommandAnswer takePendingOpen(const nlohmann::json& args, const CommandContext& context);
}  // namespace commands

}  // namespace skvo::core
