#pragma once

#include <span>
#include <string>
#include <string_view>

namespace skvo::core {

struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool resizable = true;
  bool decorations = true;
  bool maximized = false;
  bool fullscreen = false;
  bool zoomHotkeys = false;
};

// The configuration the window shell is handed once at start-up: identity,
// the window, the entry document and the page's content-security policy.
struct AppConfig {
  std::string productName;
  std::string version;
  std::string identifier;
  std::string description;
  WindowConfig window;
  std::string entryPath;
  std::string contentSecurityPolicy;
};

// Builds the configuration from the compiled-in JSON; the script hash sources
// are added to script-src. Throws std::exception when the JSON is unusable.
[[nodiscard]] AppConfig parseAppConfig(std::string_view json,
                                       std::span<const std::string_view> scriptHashes);

// The compiled-in configuration document.
std::string_view compiledAppConfig();

}  // namespace skvo::core
