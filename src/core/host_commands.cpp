/*
 * Implements the host commands. Each handler reads its string arguments with stringArgument and,
 * on the first one missing, answers the argument error text naming that key. Otherwise it calls
 * the matching core operation and turns its Outcome into a CallResult through answer: on failure
 * the error text goes to the page unchanged, and on success the value is rendered as JSON text.
 * watchFile and openExternal answer the JSON literal null, and takePendingOpen cannot fail.
 */
#include "core/host_commands.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "core/asset_resolver.h"
#include "core/external_link.h"
#include "core/file_watcher.h"
#include "core/outcome.h"
#include "core/read_markdown.h"
#include "core/wire_records.h"

namespace skvo::core {

namespace {

CallResult missing(std::string_view command, std::string_view key) {
  return CallResult::error(argumentErrorText(command, key));
}

template <typename T, typename ToJson>
CallResult answer(const Outcome<T>& outcome, ToJson toJsonText) {
  // The failure branch must come first, because value() dereferences the optional and is only
  // valid after ok().
  if (!outcome.ok()) return CallResult::error(outcome.error());
  return CallResult::value(toJsonText(outcome.value()));
}

// Renders the empty Unit success as the JSON literal null for the page.
std::string null(const Unit&) { return "null"; }

}  // namespace

namespace commands {

CallResult readMarkdown(const nlohmann::json& args, const CommandContext& context) {
  const auto path = stringArgument(args, "path");
  if (!path) return missing(names::kReadMarkdown, "path");
  return answer(core::readMarkdown(*path, context.traceFilePath),
                [](const MarkdownFile& file) { return toJson(file); });
}

CallResult readAsset(const nlohmann::json& args, const CommandContext&) {
  const auto mdPath = stringArgument(args, "mdPath");
  // mdPath is checked before relPath, so when both are missing the error names mdPath.
  if (!mdPath) return missing(names::kReadAsset, "mdPath");
  const auto relPath = stringArgument(args, "relPath");
  if (!relPath) return missing(names::kReadAsset, "relPath");
  return answer(core::readAsset(*mdPath, *relPath),
                [](const std::string& dataUrl) { return assetResultJson(dataUrl); });
}

CallResult watchFile(const nlohmann::json& args, const CommandContext& context) {
  const auto path = stringArgument(args, "path");
  if (!path) return missing(names::kWatchFile, "path");
  // The watch generation lives in the shared HostState that the context refers to, not in the
  // handler.
  return answer(core::watchFile(context.state.watchGen, context.events, *path), null);
}

CallResult openExternal(const nlohmann::json& args, const CommandContext& context) {
  const auto url = stringArgument(args, "url");
  if (!url) return missing(names::kOpenExternal, "url");
  return answer(core::openExternal(*url, context.opener), null);
}

CallResult takePendingOpen(const nlohmann::json&, const CommandContext& context) {
  // drain empties the queue, so the first call also answers the launch paths, and a second call
  // right after answers an empty list.
  return CallResult::value(pathListJson(context.state.pendingOpen.drain()));
}

}  // namespace commands

}  // namespace skvo::core
