#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "core/shell_operations.h"

namespace skvo::shell::gtk {

// The file a print goes to without a dialog, for the end-to-end tests only: the path in
// SKVO_PRINT_TO_FILE, honoured only together with SKVO_AUTOMATION=1.
[[nodiscard]] std::optional<std::string> presetPrintFile();

// Prints what a web view shows through WebKit's print operation: the system print dialog,
// modal to the window, proposing A4 with the page margins of the page's print rules. What the
// reader chose in the dialog (printer, paper, copies) is proposed again at the next print of
// this run. One print at a time.
class PagePrinter {
 public:
  explicit PagePrinter(std::optional<std::string> presetFile);
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;
  ~PagePrinter();

  // Starts a print of `view`; false while an earlier one is under way.
  bool print(WebKitWebView* view, GtkWindow* parent, core::ShellOperations::PrintAnswer answer);

  // Called by a print when it has ended.
  void ended(WebKitPrintOperation* operation);

 private:
  std::optional<std::string> presetFile_;
  GtkPrintSettings* settings_ = nullptr;  // owned; null until a first print was answered
  GtkPageSetup* pageSetup_ = nullptr;     // owned
  bool busy_ = false;
};

}  // namespace skvo::shell::gtk
