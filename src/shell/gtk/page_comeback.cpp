#include "shell/gtk/page_comeback.h"

#include <iostream>
#include <string>

#include "shell/gtk/main_window.h"

namespace skvo::shell::gtk {

namespace {

core::PageEnd endOf(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return core::PageEnd::kMemoryLimit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return core::PageEnd::kTerminated;
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  // A signal from outside (kill -9, the out-of-memory killer) is reported as a crash: the
  // engine cannot tell them apart.
  return core::PageEnd::kCrashed;
}

const char* reasonText(core::PageEnd end) {
  switch (end) {
    case core::PageEnd::kMemoryLimit:
      return "exceeded its memory limit";
    case core::PageEnd::kTerminated:
      return "was terminated";
    case core::PageEnd::kCrashed:
      break;
  }
  return "crashed";
}

// From the main loop rather than inside the signal, so that the engine has finished telling
// every listener about the old process before a new one starts. The entry document itself,
// not a reload of what the view shows: the navigation rules let the entry load once more and
// refuse anything else, as at the first start.
gboolean reloadPage(gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(data);
  core::PageNavigation* rules = pageNavigationOf(view);
  if (rules == nullptr) return G_SOURCE_REMOVE;
  rules->expectEntryAgain();
  webkit_web_view_load_uri(view, rules->entry().c_str());
  return G_SOURCE_REMOVE;
}

void onProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& keeper = *static_cast<core::PageKeeper*>(data);
  const core::PageEnd end = endOf(reason);
  keeper.pageEnded(end);
  std::cerr << (std::string("[SKVO] the page's web process ") + reasonText(end) +
                "; loading the page again\n");
  g_idle_add_full(G_PRIORITY_DEFAULT, reloadPage, g_object_ref(view), g_object_unref);
}

}  // namespace

void bringPageBackWhenItsProcessEnds(WebKitWebView* view, core::PageKeeper& keeper) {
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessEnded), &keeper);
}

}  // namespace skvo::shell::gtk
