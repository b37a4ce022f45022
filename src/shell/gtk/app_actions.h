#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "core/app_config.h"

namespace skvo::shell::gtk {

// The application menu's behaviour, the Linux way: no menu bar, the items as
// actions with the usual shortcuts (Ctrl+Q quits, Ctrl+W closes the window,
// F11 switches full screen) and in the web view's context menu.
//   app.about, app.quit
//   win.close, win.fullscreen, win.undo, win.redo, win.cut, win.copy,
//   win.paste, win.select-all (the Edit items, carried out by the web view)
// Quitting ends the event loop; the application's shutdown writes the window
// state, so a quit and a closed last window leave the same file.
void installApplicationActions(GtkApplication* application, const core::AppConfig& config);

// Adds the window's actions for `window` showing `view`.
void installWindowActions(GtkApplicationWindow* window, WebKitWebView* view);

// The program's icon, drawn into the binary, for the window and the about box.
// Null only if the embedded image cannot be decoded. The caller owns the result.
[[nodiscard]] GdkPixbuf* loadApplicationIcon();

}  // namespace skvo::shell::gtk
