#pragma once

#include <webkit2/webkit2.h>

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "core/host_ports.h"

namespace skvo::shell::gtk {

// The window shell's own page-callable operations (dialogs behind alert and
// confirm, the link opener). Answers false when the name is not one of them.
bool handleShellOperation(std::string_view name, const nlohmann::json& args, GtkWindow* parent,
                          core::UrlOpener& opener, JSCContext* context,
                          WebKitScriptMessageReply* reply);

}  // namespace skvo::shell::gtk
