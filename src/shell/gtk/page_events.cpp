#include "shell/gtk/page_events.h"

#include <string>

#include "core/wire_records.h"

namespace skvo::shell::gtk {

namespace {

struct PendingEvent {
  std::shared_ptr<PageSlot> slot;
  std::string script;
};

gboolean deliver(gpointer data) {
  std::unique_ptr<PendingEvent> pending(static_cast<PendingEvent*>(data));
  if (pending->slot->view) {
    // No page yet, or a page without listeners: the event is simply lost;
    // callers that must not lose a path also queue it.
    webkit_web_view_evaluate_javascript(pending->slot->view, pending->script.c_str(),
                                        static_cast<gssize>(pending->script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void PageEventSink::emit(const std::string& event, const std::string& jsonPayload) {
  // The payload travels as a JSON string literal and is parsed by the shim.
  auto* pending = new PendingEvent{slot_, "window.__SKVO_DISPATCH__ && window.__SKVO_DISPATCH__(" +
                                              core::jsonString(event) + ", " +
                                              core::jsonString(jsonPayload) + ");"};
  g_idle_add(deliver, pending);
}

}  // namespace skvo::shell::gtk
