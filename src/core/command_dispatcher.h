#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/host_ports.h"
#include "core/host_state.h"

namespace skvo::core {

struct CommandContext {
  HostState& state;
  std::shared_ptr<EventSink> events;
  UrlOpener& opener;
};

// handled=false means the name is not one of ours and the shell answers with
// its own "no such command" error. Otherwise, when ok, `text` is the compact
// JSON of the value; when not, it is the plain error text for the page.
struct CommandAnswer {
  bool handled = false;
  bool ok = false;
  std::string text;
};

[[nodiscard]] CommandAnswer dispatchCommand(std::string_view name, const nlohmann::json& args,
                                            const CommandContext& context);

// A required string argument of a page call; extra keys are ignored on purpose.
[[nodiscard]] std::optional<std::string> stringArgument(const nlohmann::json& args,
                                                        const char* key);

[[nodiscard]] std::string argumentErrorText(std::string_view command, std::string_view key);
[[nodiscard]] std::string unknownCommandErrorText(std::string_view command);

}  // namespace skvo::core
