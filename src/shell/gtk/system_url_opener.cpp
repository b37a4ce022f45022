/*
 * Opens a URL by spawning xdg-open, found on PATH, with its standard output discarded; it answers
 * nothing once the process has started, and otherwise the spawn error's message.
 */
#include "shell/gtk/system_url_opener.h"

#include <glib.h>

namespace skvo::shell::gtk {

std::optional<std::string> SystemUrlOpener::open(const std::string& url) {
  const gchar* argv[] = {"xdg-open", url.c_str(), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child, so no zombie stays behind.
  const gboolean started =
      g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                    nullptr, nullptr, nullptr, &error);
  if (started) return std::nullopt;
  std::string detail = error ? error->message : "unknown error";
  g_clear_error(&error);
  return detail;
}

}  // namespace skvo::shell::gtk
