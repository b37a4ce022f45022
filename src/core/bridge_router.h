#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/bridge_contract.h"
#include "core/host_commands.h"
#include "core/shell_operations.h"
#include "core/write_pieces.h"
#include "core/write_scope.h"

namespace skvo::core {

// The permission check that guards every shell operation: given the calling
// window's label and the operation's name, it answers the refusal text, or
// nothing to let the call run. Host commands need no permission and are never
// passed to it; a name nothing routes is, so that a shell operation outside
// the permissions is answered with the refusal rather than "not found".
// Without a check installed every shell operation is allowed.
using PermissionCheck =
    std::function<std::optional<std::string>(std::string_view window, std::string_view operation)>;

// Receives the framed reply text ({"ok":…}) of one page call, exactly once.
using ReplySender = std::function<void(const std::string& framedReply)>;

// Routes every page call by name through one table: host commands to their
// bodies (host_commands.h), shell operations (after the permission check and, for writes,
// the write scope) to the platform's ShellOperations. Lives on the shell's
// main thread, owned by the shell; the objects it refers to must outlive it.
class BridgeRouter {
 public:
  BridgeRouter(CommandContext commands, ShellOperations& shell);
  BridgeRouter(const BridgeRouter&) = delete;
  BridgeRouter& operator=(const BridgeRouter&) = delete;

  // The one place where page permissions plug in.
  void setPermissionCheck(PermissionCheck check);

  // The page went away (reloaded, or its process ended): what it left unfinished is
  // dropped, so the bytes of its writes no longer count against the bound.
  void pageGone();

  // Handles one posted message, the JSON text of {cmd, args}, from the window
  // labelled `window`. `send` is called once, now or after a dialog closes.
  void handleMessage(std::string_view window, std::string_view messageJson, ReplySender send);

  // The same, for an already parsed call.
  void route(std::string_view window, std::string_view name, const nlohmann::json& args,
             ReplySender send);

 private:
  CommandContext commands_;
  ShellOperations& shell_;
  WriteScope writes_;
  WritePieces pieces_;
  PermissionCheck permission_;
};

// Whether `name` is one of the shell operations (the rest of the table are
// host commands).
[[nodiscard]] bool isShellOperation(std::string_view name);

}  // namespace skvo::core
