/*
 * Registers the program's menu actions and their shortcuts, and decodes the embedded icon.
 * installApplicationActions adds app.about and app.quit to the GtkApplication, binds the
 * accelerators for both app and win actions, and sets the default window icon.
 * installWindowActions adds the win actions to one window; its Edit actions pass a WebKit editing
 * command to the view. Every callback finds its target in the user data given to addAction, so
 * that object must outlive the action.
 */
#include "shell/gtk/app_actions.h"

#include <string>

namespace skvo::shell::gtk {

std::string_view applicationIconPng();  // generated from icons/hicolor/128x128.png

namespace {

// Owns copies of the configuration's texts, so the about box never reads the configuration itself.
struct AboutInfo {
  std::string name;
  std::string version;
  std::string description;
};

// Builds a new dialog on each activation. It is modal and transient for the active window, or
// free-standing when there is none. The "response" handler destroys it, so any way of closing the
// box frees it.
void showAbout(GSimpleAction*, GVariant*, gpointer data) {
  const auto* info = static_cast<const AboutInfo*>(data);
  GtkApplication* application = GTK_APPLICATION(g_application_get_default());
  GtkWindow* parent = application ? gtk_application_get_active_window(application) : nullptr;
  GtkWidget* dialog = gtk_about_dialog_new();
  auto* about = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(about, info->name.c_str());
  gtk_about_dialog_set_version(about, info->version.c_str());
  gtk_about_dialog_set_comments(about, info->description.c_str());
  // The dialog holds the logo itself, so the reference from loadApplicationIcon is dropped at
  // once.
  if (GdkPixbuf* icon = loadApplicationIcon()) {
    gtk_about_dialog_set_logo(about, icon);
    g_object_unref(icon);
  }
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void quit(GSimpleAction*, GVariant*, gpointer application) {
  g_application_quit(G_APPLICATION(application));
}

void closeWindow(GSimpleAction*, GVariant*, gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
}

// Before the window is realized there is no GDK surface, which counts as not full screen, so the
// first toggle goes to full screen.
void toggleFullscreen(GSimpleAction*, GVariant*, gpointer window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const bool fullscreen =
      surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (fullscreen) {
    gtk_window_unfullscreen(GTK_WINDOW(window));
  } else {
    gtk_window_fullscreen(GTK_WINDOW(window));
  }
}

// String literals cannot be template arguments, so each command is a named constexpr array below.
// One template then makes a separate callback for each command.
template <const char* command>
void editInView(GSimpleAction*, GVariant*, gpointer view) {
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), command);
}

constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

// The map keeps its own reference to the action, so the local one is released. `data` is only
// borrowed, never freed with the action.
void addAction(GActionMap* map, const char* name, GCallback activate, gpointer data) {
  GSimpleAction* action = g_simple_action_new(name, nullptr);
  g_signal_connect(action, "activate", activate, data);
  g_action_map_add_action(map, G_ACTION(action));
  g_object_unref(action);
}

// GTK expects a null-terminated array of accelerators. Each call replaces every earlier
// accelerator of that action.
void setAccel(GtkApplication* application, const char* action, const char* accel) {
  const char* accels[] = {accel, nullptr};
  gtk_application_set_accels_for_action(application, action, accels);
}

}  // namespace

// Success needs both a successful write and a successful close. After a failed write the loader is
// still closed before it is released. The pixbuf belongs to the loader, which is unreferenced
// next, so it gets its own reference for the caller.
GdkPixbuf* loadApplicationIcon() {
  const std::string_view png = applicationIconPng();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  GdkPixbuf* icon = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    icon = gdk_pixbuf_loader_get_pixbuf(loader);
    if (icon) g_object_ref(icon);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return icon;
}

void installApplicationActions(GtkApplication* application, const core::AppConfig& config) {
  // Lives as long as the process: the actions may fire until the loop ends.
  auto* info = new AboutInfo{config.productName, config.version, config.description};
  addAction(G_ACTION_MAP(application), "about", G_CALLBACK(showAbout), info);
  addAction(G_ACTION_MAP(application), "quit", G_CALLBACK(quit), application);
  // The win.* accelerators are bound here, once for the application. They reach a window once
  // installWindowActions adds the matching actions to it.
  setAccel(application, "app.quit", "<Primary>q");
  setAccel(application, "win.close", "<Primary>w");
  setAccel(application, "win.fullscreen", "F11");
  if (GdkPixbuf* icon = loadApplicationIcon()) {
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }
}

// The window and view are passed as raw pointers. The actions live in the window's own map, so
// they go away together with the window.
void installWindowActions(GtkApplicationWindow* window, WebKitWebView* view) {
  auto* map = G_ACTION_MAP(window);
  addAction(map, "close", G_CALLBACK(closeWindow), window);
  addAction(map, "fullscreen", G_CALLBACK(toggleFullscreen), window);
  // No shortcuts of our own for these: the web view already answers the
  // standard keys, in the page and in its text fields alike.
  addAction(map, "undo", G_CALLBACK(editInView<kUndo>), view);
  addAction(map, "redo", G_CALLBACK(editInView<kRedo>), view);
  addAction(map, "cut", G_CALLBACK(editInView<kCut>), view);
  addAction(map, "copy", G_CALLBACK(editInView<kCopy>), view);
  addAction(map, "paste", G_CALLBACK(editInView<kPaste>), view);
  addAction(map, "select-all", G_CALLBACK(editInView<kSelectAll>), view);
}

}  // namespace skvo::shell::gtk
