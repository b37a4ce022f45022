#include "shell/gtk/main_window.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "core/bridge_contract.h"
#include "core/download_names.h"
#include "core/page_navigation.h"
#include "shell/gtk/app_actions.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/file_drops.h"
#include "shell/gtk/history_buttons.h"

namespace skvo::shell::gtk {

namespace {

// Nothing navigates the viewer away from its one document (see PageNavigation)
// and nothing opens a second window.
gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                      WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    if (uri && core::isPageBlobUri(uri)) {
      // The page's own object URLs are its downloads (exports without a save dialog).
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    const char* current = webkit_web_view_get_uri(view);
    auto& rules = *static_cast<core::PageNavigation*>(data);
    if (!uri || !rules.allow(uri, current ? current : "")) {
      // One write, so a reader of unbuffered stderr never sees the line in pieces.
      std::cerr << ("[SKVO] navigation to " + std::string(uri ? uri : "") + " refused\n");
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

GtkWidget* refuseNewView(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Only a WebDriver session may end the window from the page: a viewer's page
// has no business closing its own window.
void closeWindowOfView(WebKitWebView* view, gpointer) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(toplevel)) gtk_widget_destroy(toplevel);
}

// The page is a document: text, formulas and diagrams, nothing that needs the GPU. Composited,
// every change to a long article's layout also repaints its tiles and composites them with GL,
// which without a GPU (software GL) costs as much again as the change itself and takes the
// other cores from the page; a 1 MB document then froze the window twice as long.
// SKVO_COMPOSITING=1 keeps the engine's own choice, to compare on other hardware.
bool compositingRequested() {
  const char* value = std::getenv("SKVO_COMPOSITING");
  return value && std::string(value) == "1";
}

constexpr const char* kNavigationKey = "skvo-page-navigation";

struct SlotHolder {
  std::shared_ptr<PageSlot> slot;
};

void forgetView(GtkWidget*, gpointer data) { static_cast<SlotHolder*>(data)->slot->view = nullptr; }

}  // namespace

core::PageNavigation* pageNavigationOf(WebKitWebView* view) {
  return static_cast<core::PageNavigation*>(g_object_get_data(G_OBJECT(view), kNavigationKey));
}

GtkWindow* createMainWindow(GtkApplication* application, const core::AppConfig& config,
                            WebKitWebContext* context, Bridge& bridge,
                            const std::shared_ptr<PageSlot>& slot,
                            const std::shared_ptr<core::EventSink>& events,
                            const std::shared_ptr<const MenuTexts>& menuTexts,
                            WindowStateKeeper& windowState, bool automation) {
  const auto& windowConfig = config.window;
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), windowConfig.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), windowConfig.width, windowConfig.height);
  gtk_window_set_resizable(GTK_WINDOW(window), windowConfig.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), windowConfig.decorations);
  GdkGeometry hints{};
  hints.min_width = windowConfig.minWidth;
  hints.min_height = windowConfig.minHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_widget_set_size_request(window, windowConfig.minWidth, windowConfig.minHeight);

  g_autoptr(WebKitUserContentManager) manager = webkit_user_content_manager_new();
  bridge.attach(manager);
  g_autoptr(WebKitSettings) settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (!compositingRequested()) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, "settings",
      settings, "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));

  const std::string entry = std::string(core::kPageOrigin) + config.entryPath;
  auto* navigation = new core::PageNavigation(entry);
  g_object_set_data(G_OBJECT(view), kNavigationKey, navigation);
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(decidePolicy), navigation,
      [](gpointer data, GClosure*) { delete static_cast<core::PageNavigation*>(data); },
      GConnectFlags(0));
  g_signal_connect(view, "create", G_CALLBACK(refuseNewView), nullptr);
  bridge.followPage(WEBKIT_WEB_VIEW(view));
  if (automation) g_signal_connect(view, "close", G_CALLBACK(closeWindowOfView), nullptr);
  slot->view = WEBKIT_WEB_VIEW(view);
  g_signal_connect_data(
      view, "destroy", G_CALLBACK(forgetView), new SlotHolder{slot},
      [](gpointer data, GClosure*) { delete static_cast<SlotHolder*>(data); }, GConnectFlags(0));
  claimFileDrops(WEBKIT_WEB_VIEW(view), events);
  reportHistoryButtons(WEBKIT_WEB_VIEW(view), events);

  gtk_container_add(GTK_CONTAINER(window), view);
  installWindowActions(GTK_APPLICATION_WINDOW(window), WEBKIT_WEB_VIEW(view));
  trimContextMenu(WEBKIT_WEB_VIEW(view), application, GTK_WINDOW(window), events, menuTexts);
  windowState.restore(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), entry.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return GTK_WINDOW(window);
}

}  // namespace skvo::shell::gtk
