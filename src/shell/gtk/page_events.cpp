#include "shell/gtk/page_events.h"

#include <string>

#include "core/bridge_contract.h"

namespace skvo::shell::gtk {

namespace {

struct PendingEvent {
  std::shared_ptr<PageSlot> slot;
  std::string script;
};

gboolean deliver(gpointer data) {
  const auto* pending = static_cast<const PendingEvent*>(data);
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
  const std::string dispatch(core::names::kDispatchFunction);
  auto* pending = new PendingEvent{slot_, "window." + dispatch + " && window." + dispatch + "(" +
                                              core::jsonString(event) + ", " +
                                              core::jsonString(jsonPayload) + ");"};
  // The main loop owns the event from here and frees it after delivery.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, deliver, pending,
                  [](gpointer data) { delete static_cast<PendingEvent*>(data); });
}

}  // namespace skvo::shell::gtk
