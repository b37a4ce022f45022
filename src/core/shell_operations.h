#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge_contract.h"
#include "core/host_ports.h"

namespace skvo::core {

// What a platform's window shell does for the page's shell operations. The
// router (bridge_router.h) checks names, arguments, permissions and the write
// scope and frames every answer; an implementation only talks to its toolkit.
// Every member is called on the shell's main thread. An answer callback may be
// called later (after a dialog closes), at most once; dropping it unanswered
// answers the page with an error.
class ShellOperations : public UrlOpener {
 public:
  using PathAnswer = std::function<void(std::optional<std::string> path)>;
  // How a print ended: printed (the job was handed over whole), cancelled in the dialog, or
  // failed with the platform's description.
  struct PrintOutcome {
    enum class Kind { kPrinted, kCancelled, kFailed };
    Kind kind = Kind::kCancelled;
    std::string failure;
  };
  using PrintAnswer = std::function<void(PrintOutcome outcome)>;

  // Shows a message dialog and returns without waiting for it.
  virtual void showMessage(const std::string& message) = 0;
  // A yes/no dialog; answers true only for yes.
  virtual void askConfirmation(const std::string& message, std::function<void(bool)> answer) = 0;
  // The native open dialog, single selection, modal to the window: the chosen
  // path, or nothing when cancelled.
  virtual void chooseFileToOpen(const std::vector<FileFilter>& filters, PathAnswer answer) = 0;
  // The native save dialog proposing `defaultPath` (a name, or a path whose
  // folder is shown first), confirming before it overwrites.
  virtual void chooseFileToSave(const std::string& defaultPath, PathAnswer answer) = 0;
  virtual void setWindowTitle(const std::string& title) = 0;
  // The system print dialog for what the page's window shows, modal to it, A4 by default;
  // answers when the dialog was cancelled or the print has finished. Returns false, without
  // answering, while an earlier print is still under way.
  virtual bool printWindow(PrintAnswer answer) = 0;
  // The text of one of the host's own menu items (names::kPrintMenuItem).
  virtual void setMenuText(std::string_view item, const std::string& text) = 0;
  // Replaces the file at `path` with exactly `bytes`, atomically (a reader sees
  // the old or the new content, never a part). Answers the platform's failure
  // description, or nothing on success.
  virtual std::optional<std::string> writeFile(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace skvo::core
