/*
 * Handles the operations the window shell itself offers the page: an information dialog, a yes/no
 * confirmation, and opening a URL in the system handler. handleShellOperation matches the
 * operation name, takes the string argument through stringArgument, and answers with replyValue or
 * replyError on the given script-message reply. It returns true for each of its three names, even
 * when the answer was an error, and false for any other name so the caller can dispatch elsewhere.
 * Only the confirmation answers later, from its dialog's response signal.
 */
#include "shell/gtk/shell_operations.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "core/command_dispatcher.h"
#include "core/text_utils.h"
#include "shell/gtk/bridge_reply.h"

namespace skvo::shell::gtk {

namespace {

// Dialogs are modal and go with their parent window; the text passes through "%s", so percent
// signs in it are shown rather than read as format directives.
GtkWidget* messageDialog(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons,
                         const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, type, buttons,
                                             "%s", text.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  return dialog;
}

// Keeps a confirmation's reply and JS context alive until its dialog answers; both are referenced
// when it is created and released in onConfirmResponse.
struct PendingConfirm {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

// Any response other than Yes, closing the dialog included, answers false. The reply is sent
// before its reference drops and the record is freed; the dialog is destroyed last.
void onConfirmResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingConfirm*>(data);
  replyValue(pending->reply, pending->context, response == GTK_RESPONSE_YES ? "true" : "false");
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

bool isSystemOpenable(const std::string& url) {
  const std::string lower = core::unicodeLower(url);
  for (const char* scheme : {"http:", "https:", "mailto:", "tel:"}) {
    if (core::startsWith(lower, scheme)) return true;
  }
  return false;
}

}  // namespace

bool handleShellOperation(std::string_view name, const nlohmann::json& args, GtkWindow* parent,
                          core::UrlOpener& opener, JSCContext* context,
                          WebKitScriptMessageReply* reply) {
  if (name == "dialog_message") {
    const auto message = core::stringArgument(args, "message");
    if (!message) {
      replyError(reply, context, core::argumentErrorText(name, "message"));
      return true;
    }
    // alert does not wait for the dialog: answer now, close on any response.
    GtkWidget* dialog = messageDialog(parent, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, *message);
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(dialog);
    replyValue(reply, context, "null");
    return true;
  }
  if (name == "dialog_confirm") {
    const auto message = core::stringArgument(args, "message");
    if (!message) {
      replyError(reply, context, core::argumentErrorText(name, "message"));
      return true;
    }
    GtkWidget* dialog = messageDialog(parent, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, *message);
    // The references are taken here because the answer is sent after this function has returned.
    auto* pending = new PendingConfirm{webkit_script_message_reply_ref(reply),
                                       JSC_CONTEXT(g_object_ref(context))};
    g_signal_connect(dialog, "response", G_CALLBACK(onConfirmResponse), pending);
    gtk_widget_show(dialog);
    return true;
  }
  if (name == "opener_open_url") {
    const auto url = core::stringArgument(args, "url");
    if (!url) {
      replyError(reply, context, core::argumentErrorText(name, "url"));
      return true;
    }
    if (!isSystemOpenable(*url)) {
      replyError(reply, context, "not allowed to open " + *url);
      return true;
    }
    // open answers an error text on failure and nothing on success.
    if (const auto failure = opener.open(*url)) {
      replyError(reply, context, *failure);
    } else {
      replyValue(reply, context, "null");
    }
    return true;
  }
  return false;
}

}  // namespace skvo::shell::gtk
