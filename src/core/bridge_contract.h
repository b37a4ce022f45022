#pragma once

// The page-to-host contract in one place: every name the page may call or
// listen to, the argument checks with their error texts, and the framing of a
// reply. A shell backend only moves these texts between its web view and the
// router (bridge_router.h); it never spells a name or builds a reply itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace skvo::core {

// The page's one origin; nothing else may call the host or be navigated to.
inline constexpr std::string_view kPageScheme = "skvo";
inline constexpr std::string_view kPageOrigin = "skvo://localhost";
[[nodiscard]] bool isPageUri(std::string_view uri);

namespace names {
// Host commands: answered by the core (host_commands.h).
inline constexpr std::string_view kReadMarkdown = "read_markdown";
inline constexpr std::string_view kReadAsset = "read_asset";
inline constexpr std::string_view kWatchFile = "watch_file";
inline constexpr std::string_view kOpenExternal = "open_external";
inline constexpr std::string_view kTakePendingOpen = "take_pending_open";
inline constexpr std::string_view kKeepPage = "page_keep";
inline constexpr std::string_view kTakePageRestart = "page_restore";
// Following a document's links to the files beside it (folder_commands.h).
inline constexpr std::string_view kResolveLink = "resolve_link";
inline constexpr std::string_view kListFolder = "list_folder";
inline constexpr std::string_view kOpenLocalFile = "open_local_file";
// Shell operations: run by the platform's ShellOperations after the permission check.
inline constexpr std::string_view kDialogMessage = "dialog_message";
inline constexpr std::string_view kDialogConfirm = "dialog_confirm";
inline constexpr std::string_view kDialogOpen = "dialog_open";
inline constexpr std::string_view kDialogSave = "dialog_save";
inline constexpr std::string_view kWriteFile = "fs_write_file";
inline constexpr std::string_view kWriteTextFile = "fs_write_text_file";
inline constexpr std::string_view kSetWindowTitle = "window_set_title";
inline constexpr std::string_view kOpenUrl = "opener_open_url";
inline constexpr std::string_view kPrintWindow = "window_print";
inline constexpr std::string_view kSetMenuText = "menu_set_text";
// Events, host to page.
inline constexpr std::string_view kOpenFileEvent = "open-file";
inline constexpr std::string_view kFileChangedEvent = "file-changed";
inline constexpr std::string_view kWindowDropEvent = "window-drop";
// The reader chose Print from the host's own menu; the page decides what and when.
inline constexpr std::string_view kPrintRequestEvent = "print-request";
// The host's menu items whose text the page gives, in the reader's language.
inline constexpr std::string_view kPrintMenuItem = "print";
// The mouse's back or forward button: payload "back" or "forward".
inline constexpr std::string_view kHistoryStepEvent = "history-step";
// The script message handler the page posts to, and the function the host
// calls to deliver an event.
inline constexpr std::string_view kMessageHandler = "skvo";
inline constexpr std::string_view kDispatchFunction = "__SKVO_DISPATCH__";
}  // namespace names

// The outcome of one call: when ok, `text` is the compact JSON of the value;
// otherwise it is the plain error text the page receives as the rejection.
struct CallResult {
  bool ok = false;
  std::string text;

  [[nodiscard]] static CallResult value(std::string json) { return {true, std::move(json)}; }
  [[nodiscard]] static CallResult error(std::string text) { return {false, std::move(text)}; }
};

// {"ok":true,"value":…} or {"ok":false,"error":"…"}: one JSON text, because
// objects handed to WebKit as values lose their key order on the way.
[[nodiscard]] std::string frameReply(const CallResult& result);

// A required string argument of a page call; extra keys are ignored on purpose.
[[nodiscard]] std::optional<std::string> stringArgument(const nlohmann::json& args,
                                                        std::string_view key);

// An optional boolean argument: false when it is missing, nothing when it has
// another type.
[[nodiscard]] std::optional<bool> flagArgument(const nlohmann::json& args, std::string_view key);

// One filter of a native file dialog: a name and extensions without a dot.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};
// The `filters` argument: a list of {name, extensions:[…]}; nothing when it is
// missing or any entry has another shape.
[[nodiscard]] std::optional<std::vector<FileFilter>> filtersArgument(const nlohmann::json& args,
                                                                     std::string_view key);

// The bridge's own error texts.
[[nodiscard]] std::string argumentErrorText(std::string_view command, std::string_view key);
[[nodiscard]] std::string argumentErrorText(std::string_view command, std::string_view key,
                                            std::string_view expected);
[[nodiscard]] std::string unknownCommandErrorText(std::string_view command);

// Compact JSON string literal of a text; bytes that are not UTF-8 become U+FFFD
// rather than failing the whole answer.
[[nodiscard]] std::string jsonString(std::string_view text);

// The drop notification's payload: {"type":…,"paths":[…]}.
[[nodiscard]] std::string dropPayloadJson(std::string_view type,
                                          const std::vector<std::string>& paths);

// What the injected page script needs to know of this contract (handler,
// operation and dispatch names, the link schemes it hands to the system), as
// a JSON object text, so that the script never spells its own copy.
[[nodiscard]] std::string pageScriptConfigJson();

}  // namespace skvo::core
