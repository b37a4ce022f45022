/*
 * Keeps one window's size, position, decoration and maximized and full-screen flags in a state
 * file that holds entries for several labels. restore reads every entry, picks this label's state
 * or the defaults, applies size, position and decoration at once, defers the flags to the first
 * map, and then follow connects the window's signals with the keeper as their data. Configure and
 * delete events copy the live geometry into state_ through noteGeometry, window-state events copy
 * only the flags, and destroy drops the connections and the window pointer. save takes a last
 * snapshot if the window still exists, stores it under the label and writes every entry back.
 */
#include "shell/gtk/window_state_keeper.h"

#include <iostream>
#include <utility>
#include <vector>

namespace skvo::shell::gtk {

namespace {

// Work areas, which leave out panels, of every monitor on the window's display; restore uses them
// to decide whether a saved position is still visible.
std::vector<core::ScreenArea> monitorAreas(GtkWindow* window) {
  std::vector<core::ScreenArea> areas;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, index), &area);
    areas.push_back({area.x, area.y, area.width, area.height});
  }
  return areas;
}

}  // namespace

std::string windowStateFilePath(const std::string& identifier) {
  g_autofree gchar* path =
      g_build_filename(g_get_user_config_dir(), identifier.c_str(),
                       std::string(core::kWindowStateFileName).c_str(), nullptr);
  return path;
}

WindowStateKeeper::WindowStateKeeper(std::string path, std::string label,
                                     core::WindowState defaults)
    : path_(std::move(path)), label_(std::move(label)), defaults_(defaults), state_(defaults) {}

WindowStateKeeper::~WindowStateKeeper() {
  if (window_) g_signal_handlers_disconnect_by_data(window_, this);
}

void WindowStateKeeper::restore(GtkWindow* window) {
  // Every label's entry is kept, so save writes the other windows' entries back unchanged.
  states_ = core::readWindowStateFile(path_, defaults_);
  state_ = core::windowStateFor(states_, label_, defaults_);
  gtk_window_set_default_size(window, state_.width, state_.height);
  gtk_window_resize(window, state_.width, state_.height);
  // A maximized or full-screen window is placed where it returns to when it
  // leaves that state; the system places a window that never had a position,
  // or one whose position is on no monitor any more.
  const bool special = state_.maximized || state_.fullscreen;
  // For a maximized or full-screen window the remembered pre-maximize coordinate wins when
  // present: with prevX 100 and x 0 the window is moved to 100; without prevX it falls back to x.
  const auto x = special && state_.prevX ? state_.prevX : state_.x;
  const auto y = special && state_.prevY ? state_.prevY : state_.y;
  // A position is used only when both coordinates exist and the rectangle there overlaps some
  // monitor's work area; otherwise the window manager places the window.
  if (x && y && core::overlapsScreen({*x, *y, state_.width, state_.height}, monitorAreas(window))) {
    gtk_window_move(window, *x, *y);
  }
  gtk_window_set_decorated(window, state_.decorated);
  // Full screen takes precedence: a state with both flags set only goes full screen on map.
  maximizeOnMap_ = state_.maximized && !state_.fullscreen;
  fullscreenOnMap_ = state_.fullscreen;
  follow(window);
}

void WindowStateKeeper::follow(GtkWindow* window) {
  window_ = window;
  g_signal_connect(window, "configure-event", G_CALLBACK(onConfigure), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(onWindowState), this);
  g_signal_connect(window, "map-event", G_CALLBACK(onMapped), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), this);
}

void WindowStateKeeper::noteGeometry() {
  // Before realization there is no GdkWindow to ask for its flags, and after destroy window_ is
  // null, so in both cases state_ keeps its last values.
  if (!window_ || !gtk_widget_get_realized(GTK_WIDGET(window_))) return;
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  const GdkWindowState flags = gdk_window_get_state(surface);
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window_, &x, &y);
  gtk_window_get_size(window_, &width, &height);
  core::noteWindowGeometry(state_, x, y, width, height, flags & GDK_WINDOW_STATE_MAXIMIZED,
                           flags & GDK_WINDOW_STATE_FULLSCREEN);
  state_.decorated = gtk_window_get_decorated(window_);
  state_.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
}

gboolean WindowStateKeeper::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  static_cast<WindowStateKeeper*>(self)->noteGeometry();
  return FALSE;
}

gboolean WindowStateKeeper::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer raw) {
  auto* self = static_cast<WindowStateKeeper*>(raw);
  // Only the flags: the size that arrives with a maximize is not the size to keep.
  self->state_.maximized = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  self->state_.fullscreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  return FALSE;
}

gboolean WindowStateKeeper::onMapped(GtkWidget*, GdkEvent*, gpointer raw) {
  auto* self = static_cast<WindowStateKeeper*>(raw);
  // The flags are applied on the first map only; clearing them keeps a later unmap and map from
  // undoing a state the user has since changed.
  if (self->fullscreenOnMap_) gtk_window_fullscreen(self->window_);
  if (self->maximizeOnMap_) gtk_window_maximize(self->window_);
  self->fullscreenOnMap_ = self->maximizeOnMap_ = false;
  return FALSE;
}

gboolean WindowStateKeeper::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // Taken at delete while the window is still realized, so a save after the window is destroyed
  // still has its last size and position.
  static_cast<WindowStateKeeper*>(self)->noteGeometry();
  return FALSE;
}

void WindowStateKeeper::onDestroy(GtkWidget*, gpointer raw) {
  auto* self = static_cast<WindowStateKeeper*>(raw);
  // With the handlers gone and window_ null, neither the destructor nor noteGeometry touches the
  // destroyed window.
  g_signal_handlers_disconnect_by_data(self->window_, self);
  self->window_ = nullptr;
}

void WindowStateKeeper::save() {
  // Refreshes state_ only while the window still exists; otherwise the snapshot from the last
  // configure or delete event is what gets written.
  noteGeometry();
  states_[label_] = state_;
  const std::string error = core::writeWindowStateFile(path_, states_);
  if (!error.empty()) std::cerr << ("[SKVO] window state not saved: " + error + "\n");
}

}  // namespace skvo::shell::gtk
