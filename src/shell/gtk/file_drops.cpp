#include "shell/gtk/file_drops.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/bridge_contract.h"

namespace skvo::shell::gtk {

namespace {

constexpr const char* kUriList = "text/uri-list";

struct DropState {
  std::shared_ptr<core::EventSink> events;
  bool inside = false;        // a claimed drag is over the view
  bool enterPending = false;  // its paths were asked for on entry
  bool dropping = false;      // its paths were asked for on drop
  guint leaveSource = 0;      // a leave that a drop may still cancel

  ~DropState() {
    if (leaveSource != 0) g_source_remove(leaveSource);
  }

  void emit(std::string_view type, const std::vector<std::string>& paths = {}) const {
    events->emit(std::string(core::names::kWindowDropEvent), core::dropPayloadJson(type, paths));
  }

  void cancelLeave() {
    if (leaveSource != 0) g_source_remove(leaveSource);
    leaveSource = 0;
  }
};

GdkAtom uriListAtom() { return gdk_atom_intern_static_string(kUriList); }

// A drag from another program that offers a URI list.
bool isForeignUriDrag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uriListAtom()) return true;
  }
  return false;
}

// Local paths of the file: URIs; anything that is not a local file is left out.
std::vector<std::string> localPaths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    g_autofree gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path) paths.emplace_back(path);
  }
  return paths;
}

gboolean onMotion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                  gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!isForeignUriDrag(context)) return FALSE;
  state->cancelLeave();
  const GdkDragAction offered = gdk_drag_context_get_actions(context);
  gdk_drag_status(context,
                  (offered & GDK_ACTION_COPY) ? GDK_ACTION_COPY
                                              : gdk_drag_context_get_suggested_action(context),
                  time);
  if (!state->inside) {
    state->inside = true;
    state->enterPending = true;
    gtk_drag_get_data(widget, context, uriListAtom(), time);
  } else if (!state->enterPending) {
    state->emit("over");
  }
  return TRUE;
}

gboolean emitLeave(gpointer data) {
  auto* state = static_cast<DropState*>(data);
  state->leaveSource = 0;
  state->inside = false;
  state->enterPending = false;
  state->emit("leave");
  return G_SOURCE_REMOVE;
}

void onLeave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!state->inside) return;
  // GTK announces a leave just before a drop too; only a leave that no drop
  // follows is reported.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  if (state->leaveSource == 0) state->leaveSource = g_idle_add(emitLeave, state);
}

gboolean onDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!isForeignUriDrag(context)) return FALSE;
  state->cancelLeave();
  state->dropping = true;
  gtk_drag_get_data(widget, context, uriListAtom(), time);
  return TRUE;  // claimed: WebKit never sees the drop, so it cannot navigate
}

void onDataReceived(GtkWidget* widget, GdkDragContext* context, gint, gint,
                    GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!state->dropping && !state->enterPending) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const std::vector<std::string> paths = localPaths(selection);
  if (state->dropping) {
    state->dropping = false;
    state->inside = false;
    state->enterPending = false;
    state->emit("drop", paths);
    gtk_drag_finish(context, TRUE, FALSE, time);
    return;
  }
  state->enterPending = false;
  state->emit("enter", paths);
}

}  // namespace

void claimFileDrops(WebKitWebView* view, std::shared_ptr<core::EventSink> events) {
  auto* state = new DropState{std::move(events)};
  // The view owns the state; the handlers below never outlive the view.
  g_object_set_data_full(G_OBJECT(view), "skvo-file-drops", state,
                         [](gpointer data) { delete static_cast<DropState*>(data); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(onMotion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(onLeave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(onDrop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onDataReceived), state);
}

}  // namespace skvo::shell::gtk
