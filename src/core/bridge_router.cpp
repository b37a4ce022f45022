/*
 * Takes each message the page posts and sends exactly one framed reply through its ReplySender.
 * handleMessage refuses JSON that nests too deep and calls without a cmd string. route then looks
 * the name up in kRoutes. A host command is answered at once from the CommandContext. A shell
 * operation must first pass the permission check, then runs with a ShellCall and a shared
 * OnceReply and may answer later from a callback. The WriteScope and WritePieces outlive single
 * calls: a save dialog grants a path and issues a token, and later write calls are checked against
 * both.
 */
#include "core/bridge_router.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "core/base64.h"
#include "core/folder_commands.h"
#include "core/json_depth.h"
#include "core/link_allow_list.h"
#include "core/page_restore_commands.h"

namespace skvo::core {

namespace {

// The deepest call, dialog_open's filters, nests five levels ({call {args
// [filters {filter [extensions]}}}); the rest is slack for keys the page adds.
constexpr std::size_t kMaxCallDepth = 16;

// What a shell operation's row reaches.
struct ShellCall {
  // These three references point to the router's own members, so a callback that keeps them must
  // not outlive the router.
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
  // Copying is deleted, so one instance is shared through Reply, and each callback holds a
  // shared_ptr to it.
  OnceReply(const OnceReply&) = delete;
  OnceReply& operator=(const OnceReply&) = delete;
  // Runs when the last Reply copy is released; if nothing was sent by then, the page still gets an
  // error answer.
  ~OnceReply() {
    if (send_) send_(frameReply(CallResult::error("the operation ended without an answer")));
  }
  void operator()(const CallResult& result) {
    if (!send_) return;
    // send_ is emptied before sending, so a second call, a call made while sending, and the
    // destructor all send nothing.
    const ReplySender send = std::exchange(send_, nullptr);
    send(frameReply(result));
  }

 private:
  ReplySender send_;
};
using Reply = std::shared_ptr<OnceReply>;

// The path as a JSON string, or null when no path came back.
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
  // The callback holds reply by value, which keeps the OnceReply alive until true or false is
  // sent.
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
  // Granted before the page learns the path, so its write can follow at once. The token
  // keys the binary write of this answer; earlier unfinished writes to the file end here.
  auto answer = [reply, &writes, &pieces](const std::optional<std::string>& path) {
    // When no path comes back, null is answered and nothing is granted.
    if (!path) return (*reply)(CallResult::value("null"));
    writes.grant(*path);
    // The token is issued for the path as asked and for the target that permitted() reports,
    // falling back to the path itself. The reply is then {"path":…,"token":…}.
    const std::string token = pieces.issue(*path, writes.permitted(*path).value_or(*path));
    (*reply)(CallResult::value(R"({"path":)" + jsonString(*path) + R"(,"token":)" +
                               jsonString(token) + "}"));
  };
  // The answer may run after this function returns, which is why it holds the router's members
  // rather than call.
  call.shell.chooseFileToSave(*defaultPath, std::move(answer));
}

// Example: "fs_write_text_file: writing to /tmp/a.md is not allowed; only a file chosen in the
// save dialog may be written".
std::string writeRefusalText(const ShellCall& call, const std::string& path) {
  return std::string(call.name) + ": writing to " + path +
         " is not allowed; only a file chosen in the save dialog may be written";
}

void writeGrantedFile(ShellCall& call, const std::string& path, std::string_view bytes,
                      const Reply& reply) {
  // The grant is checked again at write time: permitted() yields the target to write, or nothing
  // for a path that no save dialog granted.
  const auto target = call.writes.permitted(path);
  if (!target) return (*reply)(CallResult::error(writeRefusalText(call, path)));
  // writeFile answers a failure text, or nothing on success, which is answered as null.
  if (const auto failure = call.shell.writeFile(*target, bytes)) {
    return (*reply)(
        CallResult::error(std::string(call.name) + ": could not write " + path + ": " + *failure));
  }
  (*reply)(CallResult::value("null"));
}

std::string pieceRefusalText(const ShellCall& call, const std::optional<std::string>& path,
                             WritePieces::Refusal refusal) {
  std::string name(call.name);
  const std::string file = path.value_or("");
  const std::string notWritten = "; the file was not written";
  switch (refusal) {
    case WritePieces::Refusal::kUnknownToken:
      return name + ": no write is open under this token; each file chosen in the save " +
             "dialog is written once";
    case WritePieces::Refusal::kOutOfOrder:
      return name + ": a piece of " + file + " is missing or out of order" + notWritten;
    case WritePieces::Refusal::kTooLarge:
      return name + ": " + file + " is larger than the " +
             std::to_string(kMaxGatheredBytes / (std::size_t{1024} * 1024)) +
             " MiB held for writing" + notWritten;
    case WritePieces::Refusal::kFinished:
      return name + ": the write of " + file + " already ended with its last piece; " +
             "each file chosen in the save dialog is written once";
    case WritePieces::Refusal::kSpoilt:
      return name + ": the write of " + file + " ended at an earlier refused piece" + notWritten;
    case WritePieces::Refusal::kReplaced:
      return name + ": " + file + " was chosen again in a newer save dialog, which ended " +
             "this write" + notWritten + " by it";
    case WritePieces::Refusal::kAbandoned:
      return name + ": no piece of " + file + " came for " +
             std::to_string(kWriteIdleLimit.count()) +
             " minutes, so the write was abandoned and its pieces freed" + notWritten;
    case WritePieces::Refusal::kPageGone:
      return name + ": the page that began writing " + file +
             " went away, so the write was abandoned and its pieces freed" + notWritten;
  }
  return name;
}

// A byte offset: a JSON integer of zero or more.
std::optional<std::uint64_t> offsetArgument(const nlohmann::json& args, std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  if (found == args.end() || !found->is_number_integer()) return std::nullopt;
  // An unsigned JSON integer is taken as it is, and a signed one only when it is not negative; 1.5
  // or "3" fail the integer check above.
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  const auto offset = found->get<std::int64_t>();
  if (offset < 0) return std::nullopt;
  return static_cast<std::uint64_t>(offset);
}

// The bytes at `offset` of the file answered with `token` (see WritePieces);
// with `more: true` a piece with more to follow, without it the last one, when
// the whole file is written.
void writeBytes(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto token = stringArgument(args, "token");
  // Without a token there is no write to spoil, so only this call is refused.
  if (!token) return (*reply)(CallResult::error(argumentErrorText(call.name, "token")));
  // Whatever is wrong with a piece spoils the file it belongs to: the write ends here, and
  // the pieces after it are refused with the reason.
  const auto spoilt = [&](const std::string& text) {
    call.pieces.retire(*token);
    (*reply)(CallResult::error(text));
  };
  // The checks run in the order offset, base64, more, then decoding; the first one that fails ends
  // the write.
  const auto offset = offsetArgument(args, "offset");
  if (!offset) return spoilt(argumentErrorText(call.name, "offset", "byte offset"));
  const auto encoded = stringArgument(args, "base64");
  if (!encoded) return spoilt(argumentErrorText(call.name, "base64"));
  // A missing more counts as false and makes this the last piece; only a value that is not a
  // boolean fails.
  const auto more = flagArgument(args, "more");
  if (!more) return spoilt(argumentErrorText(call.name, "more", "boolean"));
  const auto bytes = base64Decode(*encoded);
  if (!bytes) return spoilt(std::string(call.name) + ": the base64 argument is not valid base64");
  if (*more) {
    // A refusal from add is answered with its reason; unlike the failed checks above, this path
    // does not call retire.
    if (const auto refusal = call.pieces.add(*token, *offset, *bytes)) {
      return (*reply)(
          CallResult::error(pieceRefusalText(call, call.pieces.pathOf(*token), *refusal)));
    }
    return (*reply)(CallResult::value("null"));
  }
  // The last piece yields either a refusal or the whole gathered file together with its path.
  auto finished = call.pieces.finish(*token, *offset, *bytes);
  if (const auto* refusal = std::get_if<WritePieces::Refusal>(&finished)) {
    return (*reply)(
        CallResult::error(pieceRefusalText(call, call.pieces.pathOf(*token), *refusal)));
  }
  const auto& whole = std::get<WritePieces::Whole>(finished);
  // The gathered bytes pass the same grant check as a text write before anything is written.
  writeGrantedFile(call, whole.path, whole.bytes, reply);
}

// The whole text comes in one call, with no token, and is written only to a path that a save
// dialog granted.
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

void printWindow(ShellCall& call, const nlohmann::json&, const Reply& reply) {
  using Kind = ShellOperations::PrintOutcome::Kind;
  const std::string name(call.name);
  // The answer keeps its own copy of the name, and the kind of the print outcome decides between a
  // value and an error.
  auto answer = [reply, name](const ShellOperations::PrintOutcome& outcome) {
    switch (outcome.kind) {
      case Kind::kPrinted:
        return (*reply)(CallResult::value(R"("printed")"));
      case Kind::kCancelled:
        return (*reply)(CallResult::value(R"("cancelled")"));
      case Kind::kFailed:
        return (*reply)(CallResult::error(name + ": printing failed: " + outcome.failure));
    }
  };
  // A false result means another print is running; OnceReply then ignores any later answer from
  // the shell.
  if (!call.shell.printWindow(std::move(answer))) {
    (*reply)(CallResult::error(name + ": a print is already under way"));
  }
}

void setMenuText(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto item = stringArgument(args, "item");
  if (!item) return (*reply)(CallResult::error(argumentErrorText(call.name, "item")));
  const auto text = stringArgument(args, "text");
  if (!text) return (*reply)(CallResult::error(argumentErrorText(call.name, "text")));
  // kPrintMenuItem is the only item whose text may be set; any other name is refused.
  if (*item != names::kPrintMenuItem) {
    return (*reply)(CallResult::error(std::string(call.name) + ": no menu item " + *item));
  }
  call.shell.setMenuText(*item, *text);
  (*reply)(CallResult::value("null"));
}

void openUrl(ShellCall& call, const nlohmann::json& args, const Reply& reply) {
  const auto url = stringArgument(args, "url");
  if (!url) return (*reply)(CallResult::error(argumentErrorText(call.name, "url")));
  // Only links that isSystemOpenableLink accepts reach the shell; any other is refused with the
  // URL named.
  if (!isSystemOpenableLink(*url)) {
    return (*reply)(CallResult::error(std::string(call.name) + ": not allowed to open " + *url));
  }
  // open answers a failure text, which the page receives as it is, or nothing on success.
  if (const auto failure = call.shell.open(*url)) return (*reply)(CallResult::error(*failure));
  (*reply)(CallResult::value("null"));
}

using ShellHandler = void (*)(ShellCall& call, const nlohmann::json& args, const Reply& reply);

// Every name the page may call, and who answers it. A row has either a host
// command (host_commands.h, no permission needed) or a shell operation
// (permission check first, then the platform's ShellOperations).
struct Route {
  // In every row of kRoutes, exactly one of the two handlers below is set.
  std::string_view name;
  // Returns a CallResult for the arguments at once, using the CommandContext.
  commands::Handler command;
  ShellHandler operation;
};

// Every name appears once, so row order does not affect lookup; the array size must match the
// number of rows.
constexpr std::array<Route, 20> kRoutes{{
    {names::kReadMarkdown, &commands::readMarkdown, nullptr},
    {names::kReadAsset, &commands::readAsset, nullptr},
    {names::kWatchFile, &commands::watchFile, nullptr},
    {names::kOpenExternal, &commands::openExternal, nullptr},
    {names::kTakePendingOpen, &commands::takePendingOpen, nullptr},
    {names::kResolveLink, &commands::resolveLink, nullptr},
    {names::kListFolder, &commands::listFolder, nullptr},
    {names::kOpenLocalFile, &commands::openLocalFile, nullptr},
    {names::kDialogMessage, nullptr, &showMessage},
    {names::kDialogConfirm, nullptr, &askConfirmation},
    {names::kDialogOpen, nullptr, &chooseFileToOpen},
    {names::kDialogSave, nullptr, &chooseFileToSave},
    {names::kWriteFile, nullptr, &writeBytes},
    {names::kWriteTextFile, nullptr, &writeText},
    {names::kSetWindowTitle, nullptr, &setWindowTitle},
    {names::kOpenUrl, nullptr, &openUrl},
    {names::kPrintWindow, nullptr, &printWindow},
    {names::kSetMenuText, nullptr, &setMenuText},
    {names::kKeepPage, &commands::keepPage, nullptr},
    {names::kTakePageRestart, &commands::takePageRestart, nullptr},
}};

// A linear scan of the rows; it returns nothing for a name that is not listed.
const Route* findRoute(std::string_view name) {
  for (const Route& route : kRoutes) {
    if (route.name == name) return &route;
  }
  return nullptr;
}

}  // namespace

bool isShellOperation(std::string_view name) {
  const Route* route = findRoute(name);
  return route != nullptr && route->operation != nullptr;
}

BridgeRouter::BridgeRouter(CommandContext commands, ShellOperations& shell)
    : commands_(std::move(commands)), shell_(shell) {}

// Until a check is set, route() runs shell operations and handles unlisted names without one.
void BridgeRouter::setPermissionCheck(PermissionCheck check) { permission_ = std::move(check); }

// Every open gathered write ends here, and its later pieces are refused with the kPageGone text.
void BridgeRouter::pageGone() { pieces_.retireAll(WritePieces::Refusal::kPageGone); }

void BridgeRouter::handleMessage(std::string_view window, std::string_view messageJson,
                                 ReplySender send) {
  // Nesting no call needs is refused unread: a value thousands of levels deep
  // would exhaust the stack of whatever walks it recursively.
  if (jsonNestsDeeperThan(messageJson, kMaxCallDepth)) {
    send(frameReply(CallResult::error("host call nested deeper than " +
                                      std::to_string(kMaxCallDepth) + " levels")));
    return;
  }
  // Parsing without exceptions turns invalid text into a discarded value. That value is not an
  // object, so stringArgument finds no cmd and the call is answered as malformed.
  const nlohmann::json call = nlohmann::json::parse(messageJson, nullptr, false);
  const auto name = stringArgument(call, "cmd");
  if (!name) {
    send(frameReply(CallResult::error("malformed host call")));
    return;
  }
  // Static so that the reference taken below stays valid; a call without args is given an empty
  // object.
  static const nlohmann::json kNoArguments = nlohmann::json::object();
  const auto args = call.find("args");
  // Args that are present but not an object pass through, and the argument readers then treat each
  // argument as missing.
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
  // Host commands skip the permission check and are answered synchronously, without a OnceReply.
  if (found->command != nullptr) {
    send(frameReply(found->command(args, commands_)));
    return;
  }
  // The permission check comes before the handler, so a refused operation reads no arguments and
  // runs nothing.
  if (permission_) {
    if (auto refusal = permission_(window, name)) {
      send(frameReply(CallResult::error(std::move(*refusal))));
      return;
    }
  }
  // ShellCall lives on this stack frame only while the handler runs; callbacks keep the Reply,
  // never the call.
  ShellCall call{shell_, writes_, pieces_, found->name};
  found->operation(call, args, std::make_shared<OnceReply>(std::move(send)));
}

}  // namespace skvo::core
