#pragma once

#include <webkit2/webkit2.h>

namespace skvo::shell::gtk {

// Trims the web view's context menu to what makes sense in a viewer: no
// navigation (back, forward, stop, reload would throw the open document
// away), nothing that opens or downloads in a new window; copying and
// selecting stay. Adds Full Screen, About and Quit from the window's and the
// application's actions.
void trimContextMenu(WebKitWebView* view, GtkApplication* application, GtkWindow* window);

}  // namespace skvo::shell::gtk
