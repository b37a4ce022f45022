#include "core/command_dispatcher.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "core/asset_resolver.h"
#include "core/external_link.h"
#include "core/read_markdown.h"
#include "core/wire_records.h"

namespace skvo::core {

namespace {

CommandAnswer success(std::string json) { return {true, true, std::move(json)}; }
CommandAnswer failure(std::string text) { return {true, false, std::move(text)}; }

template <typename T, typename ToJson>
CommandAnswer answer(const Outcome<T>& outcome, ToJson toJsonText) {
  if (!outcome.ok()) return failure(outcome.error());
  return success(toJsonText(outcome.value()));
}

}  // namespace

std::optional<std::string> stringArgument(const nlohmann::json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  if (found == args.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string argumentErrorText(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " is missing the string argument " + std::string(key);
}

std::string unknownCommandErrorText(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

CommandAnswer dispatchCommand(std::string_view name, const nlohmann::json& args,
                              const CommandContext& context) {
  const auto missing = [&](const char* key) { return failure(argumentErrorText(name, key)); };

  if (name == "read_markdown") {
    const auto path = stringArgument(args, "path");
    if (!path) return missing("path");
    return answer(readMarkdown(*path), [](const MarkdownFile& file) { return toJson(file); });
  }
  if (name == "read_asset") {
    const auto mdPath = stringArgument(args, "mdPath");
    if (!mdPath) return missing("mdPath");
    const auto relPath = stringArgument(args, "relPath");
    if (!relPath) return missing("relPath");
    return answer(readAsset(*mdPath, *relPath),
                  [](const std::string& dataUrl) { return assetResultJson(dataUrl); });
  }
  if (name == "watch_file") {
    const auto path = stringArgument(args, "path");
    if (!path) return missing("path");
    return answer(watchFile(context.state.watchGen, context.events, *path),
                  [](const Unit&) { return std::string("null"); });
  }
  if (name == "open_external") {
    const auto url = stringArgument(args, "url");
    if (!url) return missing("url");
    return answer(openExternal(*url, context.opener),
                  [](const Unit&) { return std::string("null"); });
  }
  if (name == "take_pending_open") {
    const nlohmann::json paths = context.state.pendingOpen.drain();
    return success(paths.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  return {};
}

}  // namespace skvo::core
