/*
 * Implements the shell operations on GTK: message, confirmation and file dialogs parented to the
 * toplevel of the web view held in the shared page slot, the window title, printing through
 * PagePrinter, the print menu text, journaled file replacement and launching xdg-open. None of the
 * dialogs blocks. Each answer callback is moved into a heap struct tied to the dialog's response
 * signal, called at most once from the response handler, and then the dialog is destroyed or
 * unreferenced. window() is looked up again on every call, so an operation made before the view
 * exists or after it is destroyed gets a null parent.
 */
#include "shell/gtk/gtk_shell_operations.h"

#include <iostream>
#include <string>
#include <utility>

#include "core/file_replace.h"
#include "core/path_names.h"

namespace skvo::shell::gtk {

namespace {

// The text goes in as the argument of "%s", so percent signs in a message are shown literally and
// are not read as format directives. Callers connect their own response handler and show the
// dialog.
GtkWidget* messageDialog(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons,
                         const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, type, buttons,
                                             "%s", text.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  return dialog;
}

// Connects `handler` with `data` owned by the signal: freed when the
// instance goes, whether or not the handler ever ran.
template <typename Data>
void connectOwned(gpointer instance, const char* signal, GCallback handler, Data* data) {
  g_signal_connect_data(
      instance, signal, handler, data,
      [](gpointer owned, GClosure*) { delete static_cast<Data*>(owned); }, GConnectFlags(0));
}

struct ConfirmAnswer {
  std::function<void(bool)> answer;
};

// Any response other than Yes, whether No or the dialog being closed, answers false.
void onConfirmResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<ConfirmAnswer*>(data);
  // std::exchange empties the callback before calling it, so a repeated response cannot answer
  // twice.
  if (pending->answer) std::exchange(pending->answer, nullptr)(response == GTK_RESPONSE_YES);
  // Destroying the dialog ends the signal connection, and connectOwned's notify then deletes the
  // ConfirmAnswer.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

struct PathDialog {
  core::ShellOperations::PathAnswer answer;
};

// A cancel, any other non-accept response, or an accepted choice with no local filename answers
// std::nullopt.
void onFileChooserResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PathDialog*>(data);
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    g_autofree gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (chosen) path = chosen;
  }
  if (pending->answer) std::exchange(pending->answer, nullptr)(std::move(path));
  // The reference taken at creation; the data above goes with the dialog.
  g_object_unref(dialog);
}

// GTK 3 file patterns are case-sensitive: "md" becomes "*.[mM][dD]", so
// README.MD is offered too.
std::string caseInsensitivePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    // Characters without case, such as digits, '.' and non-ASCII bytes, pass through unchanged.
    // Glob metacharacters are wrapped in brackets so they match only themselves, so extension "a*"
    // gives "*.[aA][*]".
    if (lower == upper) {
      if (c == '*' || c == '?' || c == '[' || c == ']') {
        pattern += '[';
        pattern += c;
        pattern += ']';
      } else {
        pattern += c;
      }
    } else {
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    }
  }
  return pattern;
}

// A native chooser is not destroyed along with a window. Its creation reference is dropped in
// onFileChooserResponse, and that last unref also runs the notify that deletes the PathDialog.
void showFileChooser(GtkFileChooserNative* dialog, core::ShellOperations::PathAnswer answer) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  connectOwned(dialog, "response", G_CALLBACK(onFileChooserResponse),
               new PathDialog{std::move(answer)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

// gtk_widget_get_toplevel returns the widget itself when it has no toplevel ancestor, so the
// GTK_IS_WINDOW check yields null for a view not yet placed in a window.
GtkWindow* GtkShellOperations::window() const {
  if (!slot_->view) return nullptr;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(slot_->view));
  return toplevel && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

void GtkShellOperations::showMessage(const std::string& message) {
  GtkWidget* dialog = messageDialog(window(), GTK_MESSAGE_INFO, GTK_BUTTONS_OK, message);
  // gtk_widget_destroy serves directly as the handler: its one parameter receives the dialog, and
  // the response id and data are ignored.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void GtkShellOperations::askConfirmation(const std::string& message,
                                         std::function<void(bool)> answer) {
  GtkWidget* dialog = messageDialog(window(), GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, message);
  connectOwned(dialog, "response", G_CALLBACK(onConfirmResponse),
               new ConfirmAnswer{std::move(answer)});
  gtk_widget_show(dialog);
}

void GtkShellOperations::chooseFileToOpen(const std::vector<core::FileFilter>& filters,
                                          PathAnswer answer) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new("Open", window(), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  for (const core::FileFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();  // floating, taken by the chooser
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // Each extension adds a pattern to the same filter, so the filter matches a file with any
      // one of its extensions.
      gtk_file_filter_add_pattern(gtkFilter, caseInsensitivePattern(extension).c_str());
    }
    // One GTK filter is made per core filter, in order. An empty list leaves the chooser with no
    // filters.
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), gtkFilter);
  }
  showFileChooser(dialog, std::move(answer));
}

void GtkShellOperations::chooseFileToSave(const std::string& defaultPath, PathAnswer answer) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new("Save", window(), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The chooser asks before replacing an existing file, so an answered path may name a file the
  // user agreed to overwrite.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // A proposal with a folder shows that folder (when it exists) and the name.
  const std::string folder = core::pathParent(defaultPath);
  // A folder that does not exist is skipped, and the chooser keeps its default folder while the
  // file name part is still proposed.
  if (!folder.empty() && g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
  // When pathParent gives no folder, the whole proposal becomes the name.
  const std::string name = folder.empty() ? defaultPath : core::pathFileName(defaultPath);
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  showFileChooser(dialog, std::move(answer));
}

void GtkShellOperations::setWindowTitle(const std::string& title) {
  // Without a window the title is not set and nothing is reported.
  if (GtkWindow* target = window()) gtk_window_set_title(target, title.c_str());
}

bool GtkShellOperations::printWindow(PrintAnswer answer) {
  // Returns false when the printer is already busy with a print.
  return printer_.print(slot_->view, window(), std::move(answer));
}

void GtkShellOperations::setMenuText(std::string_view item, const std::string& text) {
  // Only the print item is recognised; any other item name is ignored.
  if (item == core::names::kPrintMenuItem) menuTexts_->print = text;
}

std::optional<std::string> GtkShellOperations::writeFile(const std::string& path,
                                                         std::string_view bytes) {
  // The journal records the replacement so that removeUnfinishedWrites can clean up after one that
  // was cut short.
  return core::replaceFile(path, bytes, &journal_);
}

void GtkShellOperations::removeUnfinishedWrites() const {
  for (const std::string& removed : journal_.removeLeftovers()) {
    // The line is built first and written in one piece so that it cannot appear split.
    std::cerr << ("[SKVO] removed the part of an unfinished write: " + removed + "\n");
  }
}

std::optional<std::string> GtkShellOperations::open(const std::string& url) {
  // The argument vector is null-terminated for g_spawn_async.
  const gchar* argv[] = {"xdg-open", url.c_str(), nullptr};
  g_autoptr(GError) error = nullptr;
  // The URL is one argument, no shell in between; GLib reaps the child.
  const gboolean started =
      g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                    nullptr, nullptr, nullptr, &error);
  // This only means the process started. xdg-open's exit status is never seen.
  if (started) return std::nullopt;
  return error ? std::string(error->message) : std::string("unknown error");
}

}  // namespace skvo::shell::gtk
