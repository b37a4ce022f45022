#include "shell/gtk/history_buttons.h"

#include <string>

#include "core/bridge_contract.h"

namespace skvo::shell::gtk {

namespace {

constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

struct HistoryButtons {
  std::shared_ptr<core::EventSink> events;
};

gboolean onPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != kBackButton && event->button != kForwardButton) return FALSE;
  // One step per press; the second and third events GTK adds for a double or
  // triple press are not new presses.
  if (event->type == GDK_BUTTON_PRESS) {
    const char* step = event->button == kBackButton ? "back" : "forward";
    static_cast<HistoryButtons*>(data)->events->emit(std::string(core::names::kHistoryStepEvent),
                                                     core::jsonString(step));
  }
  return TRUE;
}

// The release stays away from the engine too, which would report it as a primary button's.
gboolean onRelease(GtkWidget*, GdkEventButton* event, gpointer) {
  return event->button == kBackButton || event->button == kForwardButton;
}

}  // namespace

void reportHistoryButtons(WebKitWebView* view, std::shared_ptr<core::EventSink> events) {
  auto* state = new HistoryButtons{std::move(events)};
  g_object_set_data_full(G_OBJECT(view), "skvo-history-buttons", state,
                         [](gpointer data) { delete static_cast<HistoryButtons*>(data); });
  g_signal_connect(view, "button-press-event", G_CALLBACK(onPress), state);
  g_signal_connect(view, "button-release-event", G_CALLBACK(onRelease), nullptr);
}

}  // namespace skvo::shell::gtk
