#pragma once

namespace skvo::shell::gtk {

// Makes the web view's prefers-color-scheme follow the desktop's light or dark
// preference as the settings portal publishes it (org.freedesktop.appearance
// color-scheme: 1 dark, 2 light, 0 no preference), now and when it changes.
// GTK 3 does not read the portal itself, and WebKitGTK takes the page's colour
// scheme from GTK's dark-theme preference. Without a portal nothing changes.
// Call once on the main thread before the page loads.
void followSystemColorScheme();

}  // namespace skvo::shell::gtk
