#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "core/app_config.h"
#include "core/page_navigation.h"
#include "shell/gtk/bridge.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/page_events.h"
#include "shell/gtk/window_state_keeper.h"

namespace skvo::shell::gtk {

// Creates the one application window with its web view showing the page.
// The view is recorded in the page slot and cleared when the window goes;
// file drops and the context menu's Print entry are reported to `events` (the
// entry's text is read from `menuTexts`); its saved size, position and flags
// are restored through `windowState` before it is shown.
GtkWindow* createMainWindow(GtkApplication* application, const core::AppConfig& config,
                            WebKitWebContext* context, Bridge& bridge,
                            const std::shared_ptr<PageSlot>& slot,
                            const std::shared_ptr<core::EventSink>& events,
                            const std::shared_ptr<const MenuTexts>& menuTexts,
                            WindowStateKeeper& windowState, bool automation);

// The navigation rules of a view made by createMainWindow, owned by the view.
core::PageNavigation* pageNavigationOf(WebKitWebView* view);

}  // namespace skvo::shell::gtk
