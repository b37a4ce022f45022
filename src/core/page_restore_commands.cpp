/*
 * Binds the page_keep and page_restore calls to the shared PageKeeper. page_keep answers null, or
 * an error prefixed with the call's name, and page_restore passes on the keeper's JSON text
 * unchanged.
 */
#include "core/page_restore_commands.h"

#include <nlohmann/json.hpp>

#include <string>

namespace skvo::core::commands {

CallResult keepPage(const nlohmann::json& args, const CommandContext& context) {
  // Only the presence of the record key is checked here; its shape is left to PageKeeper::keep.
  if (!args.is_object() || !args.contains("record")) {
    return CallResult::error(argumentErrorText(names::kKeepPage, "record", "record object"));
  }
  if (auto refusal = context.state.pageKeeper.keep(args.at("record"))) {
    return CallResult::error(std::string(names::kKeepPage) + ": " + *refusal);
  }
  return CallResult::value("null");
}

CallResult takePageRestart(const nlohmann::json&, const CommandContext& context) {
  return CallResult::value(context.state.pageKeeper.takeRestart());
}

}  // namespace skvo::core::commands
