#include "shell/gtk/bridge_reply.h"

#include "core/wire_records.h"

namespace skvo::shell::gtk {

namespace {
// The reply travels as one JSON text that the shim parses: objects handed
// across as values lose their key order on the way to the web process.
void replyJson(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& json) {
  JSCValue* value = jsc_value_new_string(context, json.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}
}  // namespace

void replyValue(WebKitScriptMessageReply* reply, JSCContext* context,
                const std::string& valueJson) {
  replyJson(reply, context, "{\"ok\":true,\"value\":" + valueJson + "}");
}

void replyError(WebKitScriptMessageReply* reply, JSCContext* context,
                const std::string& errorText) {
  replyJson(reply, context, "{\"ok\":false,\"error\":" + core::jsonString(errorText) + "}");
}

}  // namespace skvo::shell::gtk
