#include "shell/gtk/bridge.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "shell/gtk/bridge_reply.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/shell_operations.h"

namespace skvo::shell::gtk {

std::string_view bridgeShimSource();  // generated from bridge_shim.js

namespace {
constexpr const char* kHandlerName = "skvo";

bool fromOwnPage(WebKitWebView* view) {
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  return uri && g_str_has_prefix(uri, "skvo://localhost/");
}
}  // namespace

void Bridge::attach(WebKitUserContentManager* manager) {
  const std::string shim(bridgeShimSource());
  WebKitUserScript* script =
      webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName,
                                                                         nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::skvo", G_CALLBACK(onMessage),
                   this);
}

gboolean Bridge::onMessage(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<Bridge*>(self)->handle(message, reply);
  return TRUE;
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  JSCContext* context = jsc_value_get_context(message);
  // Only the app's own page may call the host; a foreign page never should
  // be loaded, but the check costs nothing.
  if (!fromOwnPage(slot_->view)) {
    replyError(reply, context, "calls are accepted only from the viewer page");
    return;
  }
  gchar* raw = jsc_value_to_json(message, 0);
  nlohmann::json call = nlohmann::json::parse(raw ? raw : "null", nullptr, false);
  g_free(raw);
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    replyError(reply, context, "malformed host call");
    return;
  }
  const std::string name = call["cmd"].get<std::string>();
  const nlohmann::json args = call.contains("args") ? call["args"] : nlohmann::json::object();

  const auto answer = core::dispatchCommand(name, args, context_);
  if (answer.handled) {
    if (answer.ok) {
      replyValue(reply, context, answer.text);
    } else {
      replyError(reply, context, answer.text);
    }
    return;
  }
  GtkWidget* toplevel = slot_->view ? gtk_widget_get_toplevel(GTK_WIDGET(slot_->view)) : nullptr;
  GtkWindow* parent = toplevel && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  if (handleShellOperation(name, args, parent, context_.opener, context, reply)) return;
  replyError(reply, context, core::unknownCommandErrorText(name));
}

}  // namespace skvo::shell::gtk
