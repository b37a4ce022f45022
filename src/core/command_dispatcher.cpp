/*
 * Implements the bodies of the host commands. Each one reads its string arguments from the JSON,
 * fails on the first key that is absent, and otherwise calls the core operation. It then turns
 * that call's Outcome into a CommandAnswer: JSON text on success, plain error text on failure. All
 * state comes through CommandContext (HostState, the event sink, the URL opener and the trace file
 * path), so the bodies themselves keep nothing between calls.
 */
#include "core/command_dispatcher.h"

#include <nlohmann/json.hpp>

#include "core/asset_resolver.h"
#include "core/bridge_contract.h"
#include "core/external_link.h"
#include "core/read_markdown.h"
#include "core/wire_records.h"

namespace skvo::core {

namespace {

// Both helpers set handled=true because they only run once the name has matched; only success
// carries JSON, while failure text is shown as it is.
CommandAnswer success(std::string json) { return {true, true, std::move(json)}; }
CommandAnswer failure(std::string text) { return {true, false, std::move(text)}; }
CommandAnswer missing(std::string_view command, std::string_view key) {
  return failure(argumentErrorText(command, key));
}

// The converter runs only on a successful value, so a failed Outcome never reaches toJsonText.
template <typename T, typename ToJson>
CommandAnswer answer(const Outcome<T>& outcome, ToJson toJsonText) {
  if (!outcome.ok()) return failure(outcome.error());
  return success(toJsonText(outcome.value()));
}

// Operations that return Unit answer the JSON literal null.
std::string null(const Unit&) { return "null"; }

}  // namespace

namespace commands {

CommandAnswer readMarkdown(const nlohmann::json& args, const CommandContext& context) {
  const auto path = stringArgument(args, "path");
  if (!path) return missing(names::kReadMarkdown, "path");
  return answer(core::readMarkdown(*path, context.traceFilePath),
                [](const MarkdownFile& file) { return toJson(file); });
}

CommandAnswer readAsset(const nlohmann::json& args, const CommandContext&) {
  const auto mdPath = stringArgument(args, "mdPath");
  // mdPath is checked before relPath, so when both are absent the error names mdPath.
  if (!mdPath) return missing(names::kReadAsset, "mdPath");
  const auto relPath = stringArgument(args, "relPath");
  if (!relPath) return missing(names::kReadAsset, "relPath");
  return answer(core::readAsset(*mdPath, *relPath),
                [](const std::string& dataUrl) { return assetResultJson(dataUrl); });
}

CommandAnswer watchFile(const nlohmann::json& args, const CommandContext& context) {
  const auto path = stringArgument(args, "path");
  if (!path) return missing(names::kWatchFile, "path");
  return answer(core::watchFile(context.state.watchGen, context.events, *path), null);
}

CommandAnswer openExternal(const nlohmann::json& args, const CommandContext& context) {
  const auto url = stringArgument(args, "url");
  if (!url) return missing(names::kOpenExternal, "url");
  return answer(core::openExternal(*url, context.opener), null);
}

CommandAnswer takePendingOpen(const nlohmann::json&, const CommandContext& context) {
  return success(pathListJson(context.state.pendingOpen.drain()));
}

}  // namespace commands

}  // namespace skvo::core
