#pragma once

#include <gtk/gtk.h>

#include <string>

#include "core/window_state.h"

namespace skvo::shell::gtk {

// The window-state component: restores the window's size, position and flags
// from the state file when it is created, follows every move, resize and
// state change while it lives, and writes the file when the application
// exits. Lives as long as the shell; the window may go before it does.
class WindowStateKeeper {
 public:
  // `path` is the state file, `label` the window's key in it; `defaults` is
  // the first-start state (configured size, no position).
  WindowStateKeeper(std::string path, std::string label, core::WindowState defaults);
  WindowStateKeeper(const WindowStateKeeper&) = delete;
  WindowStateKeeper& operator=(const WindowStateKeeper&) = delete;
  ~WindowStateKeeper();

  // Call before the window is shown: size, position and decorations now,
  // maximized and full screen once the window is mapped.
  void restore(GtkWindow* window);

  // Writes the file; a failure is reported on standard error and otherwise
  // ignored, since the program is exiting.
  void save();

  [[nodiscard]] const core::WindowState& state() const { return state_; }

 private:
  void follow(GtkWindow* window);
  void noteGeometry();
  static gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean onWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean onMapped(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void onDestroy(GtkWidget* widget, gpointer self);

  std::string path_;
  std::string label_;
  core::WindowState defaults_;
  core::WindowStates states_;
  core::WindowState state_;
  GtkWindow* window_ = nullptr;
  // The saved flags, applied once the window is mapped (the window manager
  // ignores them before); geometry reports meanwhile would overwrite state_.
  bool maximizeOnMap_ = false;
  bool fullscreenOnMap_ = false;
};

// $XDG_CONFIG_HOME/<identifier>/.window-state.json
[[nodiscard]] std::string windowStateFilePath(const std::string& identifier);

}  // namespace skvo::shell::gtk
