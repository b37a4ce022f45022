// The yardstick of the start-up bench: a GTK 3 window holding one WebKitGTK 4.1 web
// view that shows a one-word page, with the program's window size and libraries and
// nothing else. Under SKVO_AUTOMATION=1 it accepts a WebDriver session, as the
// program does, so both are started and measured the same way.
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>blank</title></head>"
    "<body><p>blank</p></body></html>";

static WebKitWebView* view;

static WebKitWebView* onCreateView(WebKitAutomationSession* session, gpointer data) {
  (void)session;
  (void)data;
  return view;
}

static void onAutomationStarted(WebKitWebContext* context, WebKitAutomationSession* session,
                                gpointer data) {
  (void)context;
  (void)data;
  WebKitApplicationInfo* info = webkit_application_info_new();
  // The name the WebDriver session asks for, the same as for the program.
  webkit_application_info_set_name(info, "skvo");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateView), NULL);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* automation = getenv("SKVO_AUTOMATION");
  const gboolean automated = automation != NULL && strcmp(automation, "1") == 0;
  WebKitWebContext* context = webkit_web_context_new();
  if (automated) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), NULL);
  }
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "is-controlled-by-automation", automated, NULL));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 960, 680);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(view, kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
