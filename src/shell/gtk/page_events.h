#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "core/host_ports.h"

namespace skvo::shell::gtk {

// The web view that events go to; touched only on the main thread.
struct PageSlot {
  WebKitWebView* view = nullptr;
};

// Emits application events into the page. Callable from any thread: the
// event is handed to the main loop, which alone may touch WebKit.
class PageEventSink final : public core::EventSink {
 public:
  explicit PageEventSink(std::shared_ptr<PageSlot> slot) : slot_(std::move(slot)) {}
  void emit(const std::string& event, const std::string& jsonPayload) override;

 private:
  std::shared_ptr<PageSlot> slot_;
};

}  // namespace skvo::shell::gtk
