#include "core/bridge_router.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "core/base64.h"
#include "core/json_depth.h"
#include "core/link_allow_list.h"

namespace skvo::core {

namespace {

// The deepest call, dialog_open's filters, nests five levels ({call {args
// [filters {filter [extensions]}}}); the rest is slack for keys the page adds.
constexpr std::size_t kMaxCallDepth = 16;

// What a shell operation's row reaches.
struct ShellCall {
  ShellOperations& shell;
  WriteScope& writes;
  WritePieces& pieces;
  std::string_view name;
};

// Answers the page once, even when an operation drops its callback without
// calling it (a dialog torn down with its window, for instance).
class OnceReply {
 public:
  explicit OnceReply(ReplySender send) : send_(std::move(send)) {}
  OnceReply(const OnceReply&) = delete;
  OnceReply& operator=(const OnceReply&) = delete;
  ~OnceReply() {
    if (send_) send_(frameReply(CallResult::error("the operation ended without an answer")));
  }
  void operator()(const CallResult& result) {
    if (!send_) return;
    const ReplySender send = std::exchange(send_, nullptr);
    send(frameReply(result));
  }

 private:
  ReplySender send_;
};
using Reply = std::shared_ptr<OnceReply>;

std::string pathOrNull(const std::optional<std::string>& path) {
  return path ? jsonString(*path) : "null";
}

void showMessage(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto message = stringArgument(args, "message");
  if (!message) return (*reply)(CallResult::error(argumentErrorText(call.name, "message")));
  // alert does not wait for the dialog.
  call.shell.showMessage(*message);
  (*reply)(CallResult::value("null"));
}

void askConfirmation(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto message = stringArgument(args, "message");
  if (!message) return (*reply)(CallResult::error(argumentErrorText(call.name, "message")));
  call.shell.askConfirmation(
      *message, [reply](bool yes) { (*reply)(CallResult::value(yes ? "true" : "false")); });
}

void chooseFileToOpen(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto filters = filtersArgument(args, "filters");
  if (!filters) {
    return (*reply)(CallResult::error(argumentErrorText(call.name, "filters", "filter list")));
  }
  call.shell.chooseFileToOpen(*filters, [reply](const std::optional<std::string>& path) {
    (*reply)(CallResult::value(pathOrNull(path)));
  });
}

void chooseFileToSave(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto defaultPath = stringArgument(args, "defaultPath");
  if (!defaultPath) {
    return (*reply)(CallResult::error(argumentErrorText(call.name, "defaultPath")));
  }
  WriteScope& writes = call.writes;
  WritePieces& pieces = call.pieces;
  // Granted before the page learns the path, so its write can follow at once. A new file
  // starts from nothing: pieces an abandoned export left for the same path are dropped.
  auto answer = [reply, &writes, &pieces](const std::optional<std::string>& path) {
    if (path) {
      writes.grant(*path);
      if (const auto target = writes.permitted(*path)) pieces.drop(*target);
    }
    (*reply)(CallResult::value(pathOrNull(path)));
  };
  call.shell.chooseFileToSave(*defaultPath, std::move(answer));
}

std::string writeRefusalText(const ShellCall& call, const std::string& path) {
  return std::string(call.name) + ": writing to " + path +
         " is not allowed; only a file chosen in the save dialog may be written";
}

// Writes to `target`, the granted canonical form of the page's `path`.
void writeTarget(ShellCall& call, const std::string& target, const std::string& path,
                 std::string_view bytes, const Reply& reply) {
  if (const auto failure = call.shell.writeFile(target, bytes)) {
    return (*reply)(
        CallResult::error(std::string(call.name) + ": could not write " + path + ": " + *failure));
  }
  (*reply)(CallResult::value("null"));
}

void writeGrantedFile(ShellCall& call, const std::string& path, std::string_view bytes,
                      const Reply& reply) {
  const auto target = call.writes.permitted(path);
  if (!target) return (*reply)(CallResult::error(writeRefusalText(call, path)));
  writeTarget(call, *target, path, bytes, reply);
}

// With `more: true` the bytes are a piece with more to follow (see WritePieces);
// the call without it writes what was gathered for the path and its own bytes.
void writeBytes(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto path = stringArgument(args, "path");
  if (!path) return (*reply)(CallResult::error(argumentErrorText(call.name, "path")));
  const auto encoded = stringArgument(args, "base64");
  if (!encoded) return (*reply)(CallResult::error(argumentErrorText(call.name, "base64")));
  const auto more = flagArgument(args, "more");
  if (!more) return (*reply)(CallResult::error(argumentErrorText(call.name, "more", "boolean")));
  const auto target = call.writes.permitted(*path);
  const auto bytes = base64Decode(*encoded);
  if (!bytes) {
    if (target) call.pieces.drop(*target);
    return (*reply)(
        CallResult::error(std::string(call.name) + ": the base64 argument is not valid base64"));
  }
  if (!target) return (*reply)(CallResult::error(writeRefusalText(call, *path)));
  if (*more) {
    call.pieces.add(*target, *bytes);
    return (*reply)(CallResult::value("null"));
  }
  writeTarget(call, *target, *path, call.pieces.finish(*target, *bytes), reply);
}

void writeText(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto path = stringArgument(args, "path");
  if (!path) return (*reply)(CallResult::error(argumentErrorText(call.name, "path")));
  const auto text = stringArgument(args, "text");
  if (!text) return (*reply)(CallResult::error(argumentErrorText(call.name, "text")));
  writeGrantedFile(call, *path, *text, reply);
}

void setWindowTitle(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto title = stringArgument(args, "title");
  if (!title) return (*reply)(CallResult::error(argumentErrorText(call.name, "title")));
  call.shell.setWindowTitle(*title);
  (*reply)(CallResult::value("null"));
}

void openUrl(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto url = stringArgument(args, "url");
  if (!url) return (*reply)(CallResult::error(argumentErrorText(call.name, "url")));
  if (!isSystemOpenableLink(*url)) {
    return (*reply)(CallResult::error(std::string(call.name) + ": not allowed to open " + *url));
  }
  if (const auto failure = call.shell.open(*url)) return (*reply)(CallResult::error(*failure));
  (*reply)(CallResult::value("null"));
}

using ShellHandler = void (*)(ShellCall& call, const nlohmann::json& args, const Reply& reply);

// Every name the page may call, and who answers it. A row has either a host
// command (run by the dispatcher, no permission needed) or a shell operation
// (permission check first, then the platform's ShellOperations).
struct Route {
  std::string_view name;
  commands::Handler command;
  ShellHandler operation;
};

constexpr std::array<Route, 13> kRoutes{{
    {names::kReadMarkdown, &commands::readMarkdown, nullptr},
    {names::kReadAsset, &commands::readAsset, nullptr},
    {names::kWatchFile, &commands::watchFile, nullptr},
    {names::kOpenExternal, &commands::openExternal, nullptr},
    {names::kTakePendingOpen, &commands::takePendingOpen, nullptr},
    {names::kDialogMessage, nullptr, &showMessage},
    {names::kDialogConfirm, nullptr, &askConfirmation},
    {names::kDialogOpen, nullptr, &chooseFileToOpen},
    {names::kDialogSave, nullptr, &chooseFileToSave},
    {names::kWriteFile, nullptr, &writeBytes},
    {names::kWriteTextFile, nullptr, &writeText},
    {names::kSetWindowTitle, nullptr, &setWindowTitle},
    {names::kOpenUrl, nullptr, &openUrl},
}};

const Route* findRoute(std::string_view name) {
  for (const Route& route : kRoutes) {
    if (route.name == name) return &route;
  }
  return nullptr;
}

}  // namespace

CommandAnswer dispatchCommand(std::string_view name, const nlohmann::json& args,
                              const CommandContext& context) {
  const Route* route = findRoute(name);
  if (route == nullptr || route->command == nullptr) return {};
  return route->command(args, context);
}

bool isShellOperation(std::string_view name) {
  const Route* route = findRoute(name);
  return route != nullptr && route->operation != nullptr;
}

BridgeRouter::BridgeRouter(CommandContext commands, ShellOperations& shell)
    : commands_(std::move(commands)), shell_(shell) {}

void BridgeRouter::setPermissionCheck(PermissionCheck check) { permission_ = std::move(check); }

void BridgeRouter::handleMessage(std::string_view window, std::string_view messageJson,
                                 ReplySender send) {
  // Nesting no call needs is refused unread: a value thousands of levels deep
  // would exhaust the stack of whatever walks it recursively.
  if (jsonNestsDeeperThan(messageJson, kMaxCallDepth)) {
    send(frameReply(CallResult::error("host call nested deeper than " +
                                      std::to_string(kMaxCallDepth) + " levels")));
    return;
  }
  const nlohmann::json call = nlohmann::json::parse(messageJson, nullptr, false);
  const auto name = stringArgument(call, "cmd");
  if (!name) {
    send(frameReply(CallResult::error("malformed host call")));
    return;
  }
  static const nlohmann::json kNoArguments = nlohmann::json::object();
  const auto args = call.find("args");
  const nlohmann::json& arguments = args == call.end() ? kNoArguments : *args;
  route(window, *name, arguments, std::move(send));
}

void BridgeRouter::route(std::string_view window, std::string_view name, const nlohmann::json& args,
                         ReplySender send) {
  const Route* found = findRoute(name);
  if (found == nullptr) {
    // A shell operation this bridge does not build is still the permission
    // table's business: outside the table, the page gets the refusal.
    if (permission_) {
      if (auto refusal = permission_(window, name)) {
        send(frameReply(CallResult::error(std::move(*refusal))));
        return;
      }
    }
    send(frameReply(CallResult::error(unknownCommandErrorText(name))));
    return;
  }
  if (found->command != nullptr) {
    const CommandAnswer answer = found->command(args, commands_);
    send(frameReply({answer.ok, answer.text}));
    return;
  }
  if (permission_) {
    if (auto refusal = permission_(window, name)) {
      send(frameReply(CallResult::error(std::move(*refusal))));
      return;
    }
  }
  ShellCall call{shell_, writes_, pieces_, found->name};
  found->operation(call, args, std::make_shared<OnceReply>(std::move(send)));
}

}  // namespace skvo::core
