/*
 * Prints the web view through WebKit's print operation, one job at a time, and proposes again the
 * page setup and settings of the last finished print. PagePrinter::print builds the operation and
 * queues a PendingPrint on the main loop. runPrint then either prints straight to a preset PDF
 * file or runs the print dialog, and hands the outcome to a PrintJob. The path that ends the job,
 * onFinished (reporting any failure that onFailed recorded) or runPrint on cancel, calls ended(),
 * which clears busy_, and then answers the caller once.
 */
#include "shell/gtk/page_printing.h"

#include <cstdlib>
#include <utility>

namespace skvo::shell::gtk {

namespace {

using Outcome = core::ShellOperations::PrintOutcome;

// The page margins of the page's print rules (16 mm top and bottom, 14 mm at the sides). The
// engine lays the page out in the area inside the page setup's margins.
constexpr double kMarginTopBottomMm = 16;
constexpr double kMarginSidesMm = 14;

// The default A4 portrait setup, used until a finished print leaves a setup to keep.
GtkPageSetup* a4PageSetup() {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup, a4);
  // The setter copies the paper size, so the local one is freed here.
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, kMarginTopBottomMm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, kMarginTopBottomMm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, kMarginSidesMm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, kMarginSidesMm, GTK_UNIT_MM);
  return setup;
}

// GTK's file printer, writing a PDF to `path`.
GtkPrintSettings* printToFileSettings(const std::string& path) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  // g_filename_to_uri fails on a relative path, and then the raw path is used as the output URI.
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : path.c_str());
  return settings;
}

// One print under way, owned by its operation (freed with it).
struct PrintJob {
  PagePrinter* printer;
  core::ShellOperations::PrintAnswer answer;
  // Set by onFailed and read by onFinished.
  std::optional<std::string> failure;
};

void onFailed(WebKitPrintOperation*, GError* error, gpointer data) {
  static_cast<PrintJob*>(data)->failure = error ? error->message : "unknown error";
}

void onFinished(WebKitPrintOperation* operation, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  // The answer and the failure are taken out before ended() clears busy_. The caller therefore
  // finds the printer free and may start another print from inside its answer.
  auto answer = std::exchange(job->answer, nullptr);
  const std::optional<std::string> failure = job->failure;
  job->printer->ended(operation);
  if (answer) {
    answer(failure ? Outcome{Outcome::Kind::kFailed, *failure}
                   : Outcome{Outcome::Kind::kPrinted, {}});
  }
  g_object_unref(operation);  // the reference taken when it started; frees the job too
}

struct PendingPrint {
  PagePrinter* printer;
  WebKitPrintOperation* operation;  // owned until it runs
  GtkWindow* parent;
  bool toFile;
  core::ShellOperations::PrintAnswer answer;
};

// Runs outside the page's call, so the dialog's own loop never runs inside the bridge's
// message handler.
gboolean runPrint(gpointer data) {
  auto* pending = static_cast<PendingPrint*>(data);
  // Taking the operation out keeps the idle source's destroy notify from unreferencing it a second
  // time.
  WebKitPrintOperation* operation = std::exchange(pending->operation, nullptr);
  auto* job = new PrintJob{pending->printer, std::move(pending->answer), std::nullopt};
  g_signal_connect(operation, "failed", G_CALLBACK(onFailed), job);
  g_signal_connect_data(
      operation, "finished", G_CALLBACK(onFinished), job,
      [](gpointer owned, GClosure*) { delete static_cast<PrintJob*>(owned); }, GConnectFlags(0));
  // With a preset file there is no dialog: the operation prints at once with the print-to-file
  // settings.
  if (pending->toFile) {
    webkit_print_operation_print(operation);
    return G_SOURCE_REMOVE;
  }
  // Returns when the dialog closes; the main loop keeps running meanwhile.
  if (webkit_print_operation_run_dialog(operation, pending->parent) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    // On cancel the job ends here: the answer is taken first, and the unref then releases the
    // operation.
    auto answer = std::exchange(job->answer, nullptr);
    // Passing null only clears busy_, so choices made in a cancelled dialog are not kept.
    pending->printer->ended(nullptr);
    g_object_unref(operation);
    if (answer) answer({Outcome::Kind::kCancelled, {}});
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::string> presetPrintFile() {
  const char* automation = std::getenv("SKVO_AUTOMATION");
  const char* file = std::getenv("SKVO_PRINT_TO_FILE");
  // A preset applies only when SKVO_AUTOMATION is exactly "1" and SKVO_PRINT_TO_FILE is set and
  // non-empty. With SKVO_AUTOMATION=true, for example, nothing is preset.
  if (!automation || std::string(automation) != "1" || !file || *file == '\0') return std::nullopt;
  return std::string(file);
}

PagePrinter::PagePrinter(std::optional<std::string> presetFile)
    : presetFile_(std::move(presetFile)) {}

PagePrinter::~PagePrinter() {
  if (settings_) g_object_unref(settings_);
  if (pageSetup_) g_object_unref(pageSetup_);
}

bool PagePrinter::print(WebKitWebView* view, GtkWindow* parent,
                        core::ShellOperations::PrintAnswer answer) {
  // The answer is dropped without being called. The false return is the only sign that a print was
  // already under way.
  if (busy_) return false;
  if (!view) {
    // With no view, the answer is given synchronously before print returns.
    answer({Outcome::Kind::kFailed, "the window is gone"});
    return true;
  }
  busy_ = true;
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  // Starts from the last kept setup, copied, or from the A4 default.
  g_autoptr(GtkPageSetup) setup = pageSetup_ ? gtk_page_setup_copy(pageSetup_) : a4PageSetup();
  webkit_print_operation_set_page_setup(operation, setup);
  // A preset file overrides any kept settings, and ended() never keeps settings while a preset is
  // in use.
  if (presetFile_) {
    g_autoptr(GtkPrintSettings) settings = printToFileSettings(*presetFile_);
    webkit_print_operation_set_print_settings(operation, settings);
  } else if (settings_) {
    g_autoptr(GtkPrintSettings) settings = gtk_print_settings_copy(settings_);
    webkit_print_operation_set_print_settings(operation, settings);
  }
  auto* pending =
      new PendingPrint{this, operation, parent, presetFile_.has_value(), std::move(answer)};
  // The destroy notify unreferences the operation only if runPrint never took it.
  g_idle_add_full(G_PRIORITY_DEFAULT, runPrint, pending, [](gpointer data) {
    auto* owned = static_cast<PendingPrint*>(data);
    if (owned->operation) g_object_unref(owned->operation);
    delete owned;
  });
  return true;
}

void PagePrinter::ended(WebKitPrintOperation* operation) {
  // busy_ is cleared even when no operation is given, as on cancel.
  busy_ = false;
  if (!operation) return;
  // What the reader chose is proposed again next time.
  if (GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation);
      chosen && !presetFile_) {
    if (settings_) g_object_unref(settings_);
    settings_ = gtk_print_settings_copy(chosen);
  }
  // The page setup is kept in both modes, unlike the settings.
  if (GtkPageSetup* chosen = webkit_print_operation_get_page_setup(operation)) {
    if (pageSetup_) g_object_unref(pageSetup_);
    pageSetup_ = gtk_page_setup_copy(chosen);
  }
}

}  // namespace skvo::shell::gtk
