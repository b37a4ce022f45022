/*
 * Rewrites WebKit's context menu each time it opens: navigation, new-window, download and
 * inspector entries are removed, separators tidied, then Print, Full Screen, About and Quit
 * appended. trimContextMenu allocates one Targets record per view holding what those entries need.
 * It connects onContextMenu with a destroy notifier that frees the record when the handler goes.
 * Print is a private action, in no action map, reachable only through its menu item. It sends the
 * print-request event to the page.
 */
#include "shell/gtk/context_menu.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "core/bridge_contract.h"

namespace skvo::shell::gtk {

namespace {

constexpr WebKitContextMenuAction kRemoved[] = {
    WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
    WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
    WEBKIT_CONTEXT_MENU_ACTION_STOP,
    WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
    // The viewer never navigates, so opening a link here would do nothing.
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
};

bool removed(WebKitContextMenuAction action) {
  return std::find(std::begin(kRemoved), std::end(kRemoved), action) != std::end(kRemoved);
}

bool isSeparator(WebKitContextMenuItem* item) {
  return webkit_context_menu_item_is_separator(item);
}

// Leaves no separator at either end or twice in a row.
void tidySeparators(WebKitContextMenu* menu) {
  // Starting as true drops leading separators too. Example: [sep, Copy, sep, sep, Select All, sep]
  // becomes [Copy, sep, Select All, sep] after the loop. The trailing check then leaves [Copy,
  // sep, Select All].
  bool previousWasSeparator = true;
  for (guint index = 0; index < webkit_context_menu_get_n_items(menu);) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, index);
    const bool separator = isSeparator(item);
    if (separator && previousWasSeparator) {
      webkit_context_menu_remove(menu, item);
      // The index stays put because removing an item moves the next one into this position.
      continue;
    }
    previousWasSeparator = separator;
    ++index;
  }
  const guint count = webkit_context_menu_get_n_items(menu);
  if (count > 0) {
    WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
    if (isSeparator(last)) webkit_context_menu_remove(menu, last);
  }
}

// An action missing from the map adds no entry, rather than an item that does nothing.
void appendAction(WebKitContextMenu* menu, GActionMap* map, const char* name, const char* label) {
  GAction* action = g_action_map_lookup_action(map, name);
  if (!action) return;
  webkit_context_menu_append(menu,
                             webkit_context_menu_item_new_from_gaction(action, label, nullptr));
}

// Events and texts are shared with the shell. The labels in `texts` are read each time the menu
// opens, so a language change by the page shows the next time.
struct Targets {
  GtkApplication* application;
  GtkWindow* window;
  std::shared_ptr<core::EventSink> events;
  std::shared_ptr<const MenuTexts> texts;
  GSimpleAction* print;  // owned
};

// The page owns printing (it waits for the complete document and knows what is shown), so
// the entry only asks it.
void requestPrint(GSimpleAction*, GVariant*, gpointer data) {
  static_cast<const Targets*>(data)->events->emit(std::string(core::names::kPrintRequestEvent),
                                                  "null");
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer data) {
  const auto* targets = static_cast<const Targets*>(data);
  // Separators carry no stock action to compare, so they are skipped here and left to
  // tidySeparators.
  for (guint index = 0; index < webkit_context_menu_get_n_items(menu);) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, index);
    if (!isSeparator(item) && removed(webkit_context_menu_item_get_stock_action(item))) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    ++index;
  }
  tidySeparators(menu);
  // The separator is added only when some WebKit entry remains, so the menu never starts with one.
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  // The Print label is read at open time from the shared texts. The About and Quit labels are
  // fixed.
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_gaction(G_ACTION(targets->print),
                                                      targets->texts->print.c_str(), nullptr));
  appendAction(menu, G_ACTION_MAP(targets->window), "fullscreen", "Full Screen");
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  appendAction(menu, G_ACTION_MAP(targets->application), "about", "About SKVO");
  appendAction(menu, G_ACTION_MAP(targets->application), "quit", "Quit");
  return FALSE;  // show it
}

}  // namespace

void trimContextMenu(WebKitWebView* view, GtkApplication* application, GtkWindow* window,
                     std::shared_ptr<core::EventSink> events,
                     std::shared_ptr<const MenuTexts> texts) {
  // The record lives as long as the context-menu handler. The print action's single reference is
  // released in the destroy notifier below.
  auto* targets = new Targets{application, window, std::move(events), std::move(texts),
                              g_simple_action_new("print", nullptr)};
  g_signal_connect(targets->print, "activate", G_CALLBACK(requestPrint), targets);
  g_signal_connect_data(
      view, "context-menu", G_CALLBACK(onContextMenu), targets,
      [](gpointer data, GClosure*) {
        auto* owned = static_cast<Targets*>(data);
        g_object_unref(owned->print);
        delete owned;
      },
      GConnectFlags(0));
}

}  // namespace skvo::shell::gtk
