/*
 * Implements the contract's helpers: reply framing, typed reads of page-call arguments, the
 * bridge's error texts, and JSON texts built with ordered_json so that keys come out in insertion
 * order. Every JSON text goes through dump, which writes compact JSON and replaces bytes that are
 * not UTF-8 instead of throwing.
 */
#include "core/bridge_contract.h"

#include <nlohmann/json.hpp>

#include "core/link_allow_list.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {
std::string dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

bool isPageUri(std::string_view uri) {
  return startsWith(uri, kPageOrigin) && uri.size() > kPageOrigin.size() &&
         uri[kPageOrigin.size()] == '/';
}

std::string frameReply(const CallResult& result) {
  // A value's text is spliced in unchanged and must already be JSON; an error text is quoted by
  // jsonString.
  if (result.ok) return "{\"ok\":true,\"value\":" + result.text + "}";
  return "{\"ok\":false,\"error\":" + jsonString(result.text) + "}";
}

std::optional<std::string> stringArgument(const nlohmann::json& args, std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  if (found == args.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<bool> flagArgument(const nlohmann::json& args, std::string_view key) {
  // Unlike stringArgument, arguments that are not an object count as the flag being missing, which
  // gives false.
  if (!args.is_object()) return false;
  const auto found = args.find(key);
  if (found == args.end()) return false;
  if (!found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

std::optional<std::vector<FileFilter>> filtersArgument(const nlohmann::json& args,
                                                       std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  if (found == args.end() || !found->is_array()) return std::nullopt;
  std::vector<FileFilter> filters;
  for (const auto& entry : *found) {
    // stringArgument also refuses an entry that is not an object before extensions are looked up.
    // An empty filter list or an empty extension list is accepted.
    const auto name = stringArgument(entry, "name");
    if (!name) return std::nullopt;
    const auto extensions = entry.find("extensions");
    if (extensions == entry.end() || !extensions->is_array()) return std::nullopt;
    FileFilter filter{*name, {}};
    for (const auto& extension : *extensions) {
      if (!extension.is_string()) return std::nullopt;
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

std::string argumentErrorText(std::string_view command, std::string_view key) {
  // For example, ("dialog_save", "defaultPath") gives "command dialog_save is missing the string
  // argument defaultPath".
  return argumentErrorText(command, key, "string");
}

std::string argumentErrorText(std::string_view command, std::string_view key,
                              std::string_view expected) {
  return "command " + std::string(command) + " is missing the " + std::string(expected) +
         " argument " + std::string(key);
}

std::string unknownCommandErrorText(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

std::string jsonString(std::string_view text) {
  return dump(nlohmann::ordered_json(std::string(text)));
}

std::string dropPayloadJson(std::string_view type, const std::vector<std::string>& paths) {
  nlohmann::ordered_json payload;
  payload["type"] = std::string(type);
  payload["paths"] = paths;
  return dump(payload);
}

// The schemes are copied from kSystemLinkSchemes itself, so the script holds no list of its own.
std::string pageScriptConfigJson() {
  nlohmann::ordered_json config;
  config["handler"] = std::string(names::kMessageHandler);
  config["dispatch"] = std::string(names::kDispatchFunction);
  config["message"] = std::string(names::kDialogMessage);
  config["confirm"] = std::string(names::kDialogConfirm);
  config["openUrl"] = std::string(names::kOpenUrl);
  nlohmann::ordered_json schemes = nlohmann::ordered_json::array();
  for (const std::string_view scheme : kSystemLinkSchemes) schemes.push_back(std::string(scheme));
  config["systemLinkSchemes"] = schemes;
  return dump(config);
}

}  // namespace skvo::core
