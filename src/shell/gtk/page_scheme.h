#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace skvo::shell::gtk {

// Serves the embedded page at the page origin (core/bridge_contract.h) with
// the given policy header.
void registerPageScheme(WebKitWebContext* context, const std::string& contentSecurityPolicy);

}  // namespace skvo::shell::gtk
