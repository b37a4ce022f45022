#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace skvo::shell::gtk {

inline constexpr const char* kPageScheme = "skvo";
inline constexpr const char* kPageOrigin = "skvo://localhost";

// Serves the embedded page on skvo://localhost/ with the given policy header.
void registerPageScheme(WebKitWebContext* context, const std::string& contentSecurityPolicy);

}  // namespace skvo::shell::gtk
