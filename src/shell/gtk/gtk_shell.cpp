#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/open_requests.h"
#include "core/page_permissions.h"
#include "core/private_directories.h"
#include "core/window_state.h"
#include "shell/gtk/app_actions.h"
#include "shell/gtk/bridge.h"
#include "shell/gtk/gtk_shell_operations.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/page_comeback.h"
#include "shell/gtk/page_events.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/system_theme.h"
#include "shell/gtk/web_downloads.h"
#include "shell/gtk/window_state_keeper.h"
#include "shell/window_shell.h"

namespace skvo::shell {

namespace {

using gtk::Bridge;
using gtk::PageEventSink;
using gtk::PageSlot;

bool automationRequested() {
  const char* value = std::getenv("SKVO_AUTOMATION");
  return value && std::string(value) == "1";
}

// The compiled-in table; an unusable one (caught by the unit tests long
// before a release) refuses every shell operation rather than none.
std::optional<core::PagePermissions> loadPagePermissions() {
  try {
    return core::parsePagePermissions(core::compiledPagePermissions());
  } catch (const std::exception& error) {
    std::cerr << (std::string("[SKVO] page permission table unusable: ") + error.what() + "\n");
    return std::nullopt;
  }
}

core::WindowState firstStartState(const core::WindowConfig& window) {
  core::WindowState state;
  state.width = window.width;
  state.height = window.height;
  state.maximized = window.maximized;
  state.fullscreen = window.fullscreen;
  state.decorated = window.decorations;
  return state;
}

// The program's own folder under `base`, created private to the user when missing: the
// page's storage and caches hold what the user read. A failure is left to WebKit, which
// reports it when it needs the folder.
std::string userDirectory(const char* base, const std::string& identifier) {
  g_autofree gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  [[maybe_unused]] const auto failure = core::createPrivateDirectories(path);
  return path;
}

// Where the records of writes under way are kept: beside the page's storage, private to
// the user, so a write cut short by a kill is found at the next start.
core::WriteJournal writeJournal(const std::string& identifier) {
  g_autofree gchar* folder =
      g_build_filename(g_get_user_data_dir(), identifier.c_str(), "unfinished-writes", nullptr);
  return core::WriteJournal(folder);
}

// Owns one GObject reference.
template <typename T>
struct GObjectRelease {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectOwner = std::unique_ptr<T, GObjectRelease<T>>;

// Owns everything of the Linux shell; its members go in reverse order, after
// the window (and with it the view that refers to the bridge) is destroyed.
class GtkShell final : public WindowShell {
 public:
  GtkShell(const core::AppConfig& config, core::HostState& state)
      : config_(config),
        state_(state),
        slot_(std::make_shared<PageSlot>()),
        events_(std::make_shared<PageEventSink>(slot_)),
        menuTexts_(std::make_shared<gtk::MenuTexts>()),
        operations_(slot_, writeJournal(config_.identifier), menuTexts_),
        router_(core::CommandContext{state_, events_, operations_}, operations_),
        bridge_(router_, config_.window.label, slot_),
        automation_(automationRequested()),
        permissions_(loadPagePermissions()),
        windowState_(gtk::windowStateFilePath(config_.identifier), config_.window.label,
                     firstStartState(config_.window)) {
    router_.setPermissionCheck(
        [this](std::string_view window, std::string_view operation) -> std::optional<std::string> {
          if (!permissions_) return core::refusalErrorText(operation, window);
          return permissions_->refusal(window, operation, core::isShellOperation(operation));
        });
  }
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  ~GtkShell() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  }

  int run(int argc, char** argv) override {
    application_.reset(
        gtk_application_new(config_.identifier.c_str(),
                            static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                                           G_APPLICATION_HANDLES_OPEN)));
    g_signal_connect(application_.get(), "startup", G_CALLBACK(onStartup), this);
    g_signal_connect(application_.get(), "shutdown", G_CALLBACK(onShutdown), this);
    g_signal_connect(application_.get(), "activate", G_CALLBACK(onActivate), this);
    g_signal_connect(application_.get(), "command-line", G_CALLBACK(onCommandLine), this);
    g_signal_connect(application_.get(), "open", G_CALLBACK(onOpen), this);
    return g_application_run(G_APPLICATION(application_.get()), argc, argv);
  }

 private:
  WebKitWebContext* webContext() {
    if (context_) return context_.get();
    const std::string data = userDirectory(g_get_user_data_dir(), config_.identifier);
    const std::string cache = userDirectory(g_get_user_cache_dir(), config_.identifier);
    // Fixed directories, so the page's local storage (its settings) survives restarts.
    g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    context_.reset(webkit_web_context_new_with_website_data_manager(manager));
    gtk::registerPageScheme(context_.get(), config_.contentSecurityPolicy);
    gtk::steerDownloads(context_.get());
    if (automation_) {
      webkit_web_context_set_automation_allowed(context_.get(), TRUE);
      g_signal_connect(context_.get(), "automation-started", G_CALLBACK(onAutomationStarted), this);
    }
    return context_.get();
  }

  void ensureWindow() {
    if (window_) return;
    window_ = gtk::createMainWindow(application_.get(), config_, webContext(), bridge_, slot_,
                                    events_, menuTexts_, windowState_, automation_);
    gtk::bringPageBackWhenItsProcessEnds(slot_->view, state_.pageKeeper);
    g_signal_connect(window_, "destroy", G_CALLBACK(onWindowDestroyed), this);
  }

  void present() {
    ensureWindow();
    gtk_window_present(window_);
  }

  static void onActivate(GApplication*, gpointer self) { static_cast<GtkShell*>(self)->present(); }

  // Only the primary instance starts up; a later start hands over and exits.
  static void onStartup(GApplication* application, gpointer raw) {
    auto* self = static_cast<GtkShell*>(raw);
    self->operations_.removeUnfinishedWrites();
    gtk::installApplicationActions(GTK_APPLICATION(application), self->config_);
    gtk::followSystemColorScheme();
  }

  // The event loop has ended: by Ctrl+Q, Quit, or the last window closing.
  static void onShutdown(GApplication*, gpointer raw) {
    static_cast<GtkShell*>(raw)->windowState_.save();
  }

  static void onWindowDestroyed(GtkWidget*, gpointer self) {
    static_cast<GtkShell*>(self)->window_ = nullptr;
  }

  // The primary sees its own command line first (its launch paths are
  // already queued); a later start's command line arrives here remotely.
  static int onCommandLine(GApplication* application, GApplicationCommandLine* commandLine,
                           gpointer raw) {
    auto* self = static_cast<GtkShell*>(raw);
    if (!g_application_command_line_get_is_remote(commandLine)) {
      g_application_activate(application);
      return 0;
    }
    gint argc = 0;
    g_auto(GStrv) argv = g_application_command_line_get_arguments(commandLine, &argc);
    // Relative paths mean the folder where the sender was started, not ours.
    const gchar* cwd = g_application_command_line_get_cwd(commandLine);
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    self->ensureWindow();
    core::handleHandedOverPaths(arguments, cwd ? cwd : "", *self->events_,
                                &self->state_.pendingOpen, std::cerr);
    self->present();
    return 0;
  }

  static void onOpen(GApplication*, GFile** files, gint count, const gchar*, gpointer raw) {
    auto* self = static_cast<GtkShell*>(raw);
    std::vector<std::string> urls;
    for (gint i = 0; i < count; ++i) {
      g_autofree gchar* uri = g_file_get_uri(files[i]);
      urls.emplace_back(uri);
    }
    self->ensureWindow();
    core::handleOpenUrls(urls, *self->events_, &self->state_.pendingOpen, std::cerr);
    self->present();
  }

  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer raw) {
    auto* self = static_cast<GtkShell*>(raw);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "skvo");
    webkit_application_info_set_version(info, 0, 1, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateView), self);
  }

  static WebKitWebView* onAutomationCreateView(WebKitAutomationSession*, gpointer raw) {
    auto* self = static_cast<GtkShell*>(raw);
    self->ensureWindow();
    return self->slot_->view;
  }

  const core::AppConfig& config_;
  core::HostState& state_;
  std::shared_ptr<PageSlot> slot_;
  std::shared_ptr<PageEventSink> events_;
  std::shared_ptr<gtk::MenuTexts> menuTexts_;
  gtk::GtkShellOperations operations_;
  core::BridgeRouter router_;
  Bridge bridge_;
  bool automation_;
  std::optional<core::PagePermissions> permissions_;
  gtk::WindowStateKeeper windowState_;
  GObjectOwner<GtkApplication> application_;
  GObjectOwner<WebKitWebContext> context_;
  GtkWindow* window_ = nullptr;  // owned by GTK; cleared when destroyed
};

}  // namespace

std::unique_ptr<WindowShell> createWindowShell(const core::AppConfig& config,
                                               core::HostState& state) {
  return std::make_unique<GtkShell>(config, state);
}

}  // namespace skvo::shell
