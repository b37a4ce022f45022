#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "core/command_dispatcher.h"
#include "shell/gtk/page_events.h"

namespace skvo::shell::gtk {

// Page-to-host calls: the shim posts {cmd, args}; every call is answered with
// {ok: true, value} or {ok: false, error: "<text>"}, never a WebKit error, so
// the page always sees host error texts as plain strings.
class Bridge {
 public:
  Bridge(core::CommandContext context, std::shared_ptr<PageSlot> slot)
      : context_(std::move(context)), slot_(std::move(slot)) {}
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Injects the shim and registers the message handler. The bridge must
  // outlive the content manager.
  void attach(WebKitUserContentManager* manager);

 private:
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  core::CommandContext context_;
  std::shared_ptr<PageSlot> slot_;
};

}  // namespace skvo::shell::gtk
