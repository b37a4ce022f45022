#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "core/host_ports.h"

namespace skvo::shell::gtk {

// Takes drags of files from other programs away from the web view (which
// would otherwise navigate to the dropped file) and reports them to the page
// as window-drop events: enter and drop with the local paths of the dragged
// files, over and leave with none. Drags that start inside the page and drags
// without a URI list stay WebKit's. The state lives as long as the view.
void claimFileDrops(WebKitWebView* view, std::shared_ptr<core::EventSink> events);

}  // namespace skvo::shell::gtk
