#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace skvo::shell::gtk {

// Answers a page call; valueJson is compact JSON, errorText a plain text.
void replyValue(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& valueJson);
void replyError(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& errorText);

}  // namespace skvo::shell::gtk
