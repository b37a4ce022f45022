#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "core/host_ports.h"

namespace skvo::shell::gtk {

// The mouse's back and forward buttons (X buttons 8 and 9) over the web view
// become history-step events for the page ("back", "forward"): the engine
// hands them to the page as plain primary-button events it cannot tell apart.
void reportHistoryButtons(WebKitWebView* view, std::shared_ptr<core::EventSink> events);

}  // namespace skvo::shell::gtk
