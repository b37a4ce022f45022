#include "shell/gtk/bridge.h"

#include <string>
#include <string_view>

#include "core/bridge_contract.h"

namespace skvo::shell::gtk {

std::string_view bridgeShimSource();  // generated from bridge_shim.js

namespace {

// A reply that may be sent after the call returned (dialogs): holds WebKit's
// reply object and the script context its value is made in until then.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

  // The reply travels as one JSON text that the shim parses.
  void send(const std::string& framed) {
    g_autoptr(JSCValue) value = jsc_value_new_string(context_, framed.c_str());
    webkit_script_message_reply_return_value(reply_, value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

std::string shimScript() {
  // The scope keeps the configuration out of the page's globals.
  return "(() => {\nconst __SKVO_SHIM_CONFIG__ = " + core::pageScriptConfigJson() + ";\n" +
         std::string(bridgeShimSource()) + "\n})();\n";
}

}  // namespace

void Bridge::attach(WebKitUserContentManager* manager) {
  const std::string source = shimScript();
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  const std::string handler(core::names::kMessageHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         nullptr);
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessage), this);
}

void Bridge::followPage(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessTerminated), this);
}

void Bridge::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_STARTED) static_cast<Bridge*>(self)->router_.pageGone();
}

void Bridge::onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  static_cast<Bridge*>(self)->router_.pageGone();
}

gboolean Bridge::onMessage(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<Bridge*>(self)->handle(message, reply);
  return TRUE;  // answered (now or later), never with a WebKit error
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  // Only the app's own page may call the host; a foreign page is never
  // loaded, but the check costs nothing.
  const char* uri = slot_->view ? webkit_web_view_get_uri(slot_->view) : nullptr;
  if (!uri || !core::isPageUri(uri)) {
    pending->send(
        core::frameReply(core::CallResult::error("calls are accepted only from the viewer page")));
    return;
  }
  g_autofree gchar* json = jsc_value_to_json(message, 0);
  router_.handleMessage(windowLabel_, json ? json : "null",
                        [pending](const std::string& framed) { pending->send(framed); });
}

}  // namespace skvo::shell::gtk
