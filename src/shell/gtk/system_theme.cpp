#include "shell/gtk/system_theme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>

namespace skvo::shell::gtk {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// Start-up waits this long at most for both reads together; the page's first theme
// depends on them.
constexpr gint64 kReadBudgetUs = gint64{2} * G_USEC_PER_SEC;

void apply(GVariant* value) {
  // Read answers the value wrapped once more than ReadOne and the signal.
  g_autoptr(GVariant) inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) return;
  const guint32 scheme = g_variant_get_uint32(inner);
  if (scheme != 1 && scheme != 2) return;  // no preference: leave the theme alone
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", scheme == 1,
               nullptr);
}

// Nothing once `deadline` (monotonic time) has passed: a portal that let the
// first read time out would only make start-up wait as long again.
GVariant* readSetting(GDBusConnection* bus, const char* method, gint64 deadline) {
  const gint64 left = deadline - g_get_monotonic_time();
  if (left <= 0) return nullptr;
  const int timeoutMs = static_cast<int>((left + 999) / 1000);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kPortal, kPortalPath, kSettings, method, g_variant_new("(ss)", kNamespace, kKey),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

void onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, gpointer) {
  const char* group = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &group, &key, &value);
  if (std::strcmp(group, kNamespace) == 0 && std::strcmp(key, kKey) == 0) apply(value);
  g_variant_unref(value);
}

}  // namespace

void followSystemColorScheme() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return;
  g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPortalPath,
                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSettingChanged, nullptr,
                                     nullptr);
  // ReadOne is the newer call; older portals only have Read.
  const gint64 deadline = g_get_monotonic_time() + kReadBudgetUs;
  GVariant* value = readSetting(bus, "ReadOne", deadline);
  if (!value) value = readSetting(bus, "Read", deadline);
  if (value) {
    apply(value);
    g_variant_unref(value);
  }
  // The subscription keeps the connection for the life of the process.
  g_object_unref(bus);
}

}  // namespace skvo::shell::gtk
