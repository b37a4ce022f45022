/*
 * Turns the configuration JSON into an AppConfig. Every field is read with at() and get<>(), so a
 * missing key, a wrong type or unparsable text throws an nlohmann exception, which derives from
 * std::exception. The content-security policy is assembled from the security.csp object. Only
 * after every field has been read are the window label, the entry path and the window size
 * checked.
 */
#include "core/app_config.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace skvo::core {

namespace {

// Joins the directives in the JSON's own order, which ordered_json keeps. Each directive is
// followed by its sources, and the script hashes are appended to script-src alone, each in single
// quotes. For {"default-src":["'self'"],"script-src":["'self'"]} and the hash sha256-x this gives
// "default-src 'self'; script-src 'self' 'sha256-x'".
std::string buildPolicy(const nlohmann::ordered_json& directives,
                        std::span<const std::string_view> scriptHashes) {
  std::string policy;
  for (const auto& [directive, sources] : directives.items()) {
    if (!policy.empty()) policy += "; ";
    policy += directive;
    for (const auto& source : sources) policy += " " + source.get<std::string>();
    if (directive == "script-src") {
      for (const auto hash : scriptHashes) policy += " '" + std::string(hash) + "'";
    }
  }
  return policy;
}

}  // namespace

AppConfig parseAppConfig(std::string_view json, std::span<const std::string_view> scriptHashes) {
  const auto doc = nlohmann::ordered_json::parse(json);
  AppConfig config;
  config.productName = doc.at("productName").get<std::string>();
  config.version = doc.at("version").get<std::string>();
  config.identifier = doc.at("identifier").get<std::string>();
  config.description = doc.at("description").get<std::string>();
  const auto& window = doc.at("window");
  config.window.label = window.at("label").get<std::string>();
  config.window.title = window.at("title").get<std::string>();
  config.window.width = window.at("width").get<int>();
  config.window.height = window.at("height").get<int>();
  config.window.minWidth = window.at("minWidth").get<int>();
  config.window.minHeight = window.at("minHeight").get<int>();
  config.window.resizable = window.at("resizable").get<bool>();
  config.window.decorations = window.at("decorations").get<bool>();
  config.window.maximized = window.at("maximized").get<bool>();
  config.window.fullscreen = window.at("fullscreen").get<bool>();
  config.window.zoomHotkeys = window.at("zoomHotkeys").get<bool>();
  config.entryPath = doc.at("page").at("entry").get<std::string>();
  config.contentSecurityPolicy = buildPolicy(doc.at("security").at("csp"), scriptHashes);
  if (config.window.label.empty() || config.entryPath.empty() || config.window.width <= 0 ||
      config.window.height <= 0) {
    throw std::runtime_error("window or page entry missing");
  }
  return config;
}

}  // namespace skvo::core
