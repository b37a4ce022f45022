#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/bridge_router.h"
#include "shell/gtk/page_events.h"

namespace skvo::shell::gtk {

// WebKit glue of the page-to-host bridge: injects the page script, receives
// each posted call and hands its JSON text to the core's router, and returns
// the router's framed reply, now or later, through WebKit's reply object.
class Bridge {
 public:
  Bridge(core::BridgeRouter& router, std::string windowLabel, std::shared_ptr<PageSlot> slot)
      : router_(router), windowLabel_(std::move(windowLabel)), slot_(std::move(slot)) {}
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Injects the shim and registers the message handler. The bridge must
  // outlive the content manager (the shell destroys its window first).
  void attach(WebKitUserContentManager* manager);

  // Tells the router when the page in `view` goes away (a new load, or its web
  // process ended), so that nothing it left unfinished stays held for it.
  void followPage(WebKitWebView* view);

 private:
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void onProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  gpointer self);
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  core::BridgeRouter& router_;
  std::string windowLabel_;
  std::shared_ptr<PageSlot> slot_;
};

}  // namespace skvo::shell::gtk
