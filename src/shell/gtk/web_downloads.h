#pragma once

#include <webkit2/webkit2.h>

namespace skvo::shell::gtk {

// Saves every download of the context's views (the page's own object URLs:
// its exports where the window has no save dialog) in the user's download
// folder under the suggested name made safe and unique; nothing is ever
// overwritten. A failure is reported on stderr.
void steerDownloads(WebKitWebContext* context);

}  // namespace skvo::shell::gtk
