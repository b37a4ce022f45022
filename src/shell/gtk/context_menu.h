#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/host_ports.h"

namespace skvo::shell::gtk {

// Texts of the menu's own entries that follow the page's language; the page sets them.
struct MenuTexts {
  std::string print = "Print…";
};

// Trims the web view's context menu to what makes sense in a viewer: no
// navigation (back, forward, stop, reload would throw the open document
// away), nothing that opens or downloads in a new window; copying and
// selecting stay. Adds Print (which asks the page, through `events`, to print
// what it shows), Full Screen, About and Quit.
void trimContextMenu(WebKitWebView* view, GtkApplication* application, GtkWindow* window,
                     std::shared_ptr<core::EventSink> events,
                     std::shared_ptr<const MenuTexts> texts);

}  // namespace skvo::shell::gtk
