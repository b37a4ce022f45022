#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "core/shell_operations.h"
#include "core/write_journal.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/page_events.h"
#include "shell/gtk/page_printing.h"

namespace skvo::shell::gtk {

// The GTK side of the shell operations: native dialogs modal to the page's
// window, its title, printing, the context menu's texts, xdg-open, and atomic
// file replacement. Called on the
// main thread by the core's router, which has already checked names,
// arguments, permissions and the write scope.
class GtkShellOperations final : public core::ShellOperations {
 public:
  // Files are replaced with a record of each in `journal`, so that a write a kill
  // cut short is cleaned up at the next start (removeUnfinishedWrites).
  GtkShellOperations(std::shared_ptr<PageSlot> slot, core::WriteJournal journal,
                     std::shared_ptr<MenuTexts> menuTexts)
      : slot_(std::move(slot)),
        journal_(std::move(journal)),
        menuTexts_(std::move(menuTexts)),
        printer_(presetPrintFile()) {}

  // Removes what writes of an earlier run left when they were cut short; logged.
  void removeUnfinishedWrites() const;

  void showMessage(const std::string& message) override;
  void askConfirmation(const std::string& message, std::function<void(bool)> answer) override;
  void chooseFileToOpen(const std::vector<core::FileFilter>& filters, PathAnswer answer) override;
  void chooseFileToSave(const std::string& defaultPath, PathAnswer answer) override;
  void setWindowTitle(const std::string& title) override;
  bool printWindow(PrintAnswer answer) override;
  void setMenuText(std::string_view item, const std::string& text) override;
  std::optional<std::string> writeFile(const std::string& path, std::string_view bytes) override;
  std::optional<std::string> open(const std::string& url) override;

 private:
  // The window the page lives in; null before it exists and after it is gone.
  [[nodiscard]] GtkWindow* window() const;

  std::shared_ptr<PageSlot> slot_;
  core::WriteJournal journal_;
  std::shared_ptr<MenuTexts> menuTexts_;
  PagePrinter printer_;
};

}  // namespace skvo::shell::gtk
