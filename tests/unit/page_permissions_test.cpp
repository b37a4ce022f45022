#include "core/page_permissions.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/bridge_contract.h"
#include "core/bridge_router.h"

namespace skvo::core {
namespace {

const PagePermissions& compiledTable() {
  static const PagePermissions table = parsePagePermissions(compiledPagePermissions());
  return table;
}

struct Row {
  const char* window;
  const char* operation;
  PermissionVerdict verdict;
  bool provided;
};

TEST(PagePermissions, CompiledTableAnswersEachKindOfCall) {
  const Row rows[] = {
      {"main", "dialog_save", PermissionVerdict::Allowed, true},
      {"main", "fs_write_text_file", PermissionVerdict::Allowed, true},
      {"main", "window_set_title", PermissionVerdict::Allowed, true},
      {"main", "opener_open_url", PermissionVerdict::Allowed, true},
      // Allowed by the table, left out of this build: the routing answers "not found".
      {"main", "fs_read_file", PermissionVerdict::Allowed, false},
      {"main", "window_toggle_maximize", PermissionVerdict::Allowed, false},
      {"main", "webview_toggle_devtools", PermissionVerdict::Allowed, false},
      // The page may not move, resize, hide or close the window, write freely or run programs.
      {"main", "window_close", PermissionVerdict::Refused, false},
      {"main", "window_set_size", PermissionVerdict::Refused, false},
      {"main", "window_set_position", PermissionVerdict::Refused, false},
      {"main", "window_hide", PermissionVerdict::Refused, false},
      {"main", "fs_remove", PermissionVerdict::Refused, false},
      {"main", "fs_write", PermissionVerdict::Refused, false},
      {"main", "shell_execute", PermissionVerdict::Refused, false},
      {"main", "process_exit", PermissionVerdict::Refused, false},
      {"main", "window_", PermissionVerdict::Refused, false},
      // Not shell operations: host commands and nonsense are not this table's business.
      {"main", "read_markdown", PermissionVerdict::Unknown, false},
      {"main", "take_pending_open", PermissionVerdict::Unknown, false},
      {"main", "frobnicate", PermissionVerdict::Unknown, false},
      {"main", "_window", PermissionVerdict::Unknown, false},
      {"main", "", PermissionVerdict::Unknown, false},
      // The table grants nothing to another window, not even what main may do.
      {"settings", "dialog_save", PermissionVerdict::WrongWindow, false},
      {"", "window_set_title", PermissionVerdict::WrongWindow, false},
      {"Main", "dialog_message", PermissionVerdict::WrongWindow, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.window) + " / " + row.operation);
    const auto result = compiledTable().check(row.window, row.operation);
    EXPECT_EQ(result.verdict, row.verdict);
    EXPECT_EQ(result.provided, row.provided);
    const bool refused =
        row.verdict == PermissionVerdict::Refused || row.verdict == PermissionVerdict::WrongWindow;
    if (refused) {
      EXPECT_EQ(result.error, refusalErrorText(row.operation, row.window));
    } else {
      EXPECT_TRUE(result.error.empty()) << result.error;
    }
  }
}

TEST(PagePermissions, RefusalNamesTheOperationAndTheWindow) {
  EXPECT_EQ(compiledTable().check("main", "window_close").error,
            "operation \"window_close\" is not permitted for window \"main\"");
  EXPECT_EQ(compiledTable().check("other", "dialog_save").error,
            "operation \"dialog_save\" is not permitted for window \"other\"");
}

TEST(PagePermissions, ShellProvidesExactlyWhatThePageCalls) {
  const std::set<std::string, std::less<>> expected = {
      "event_listen",     "event_unlisten",  "dialog_message", "dialog_confirm",
      "dialog_open",      "dialog_save",     "fs_write_file",  "fs_write_text_file",
      "window_set_title", "opener_open_url", "window_print",   "menu_set_text",
  };
  EXPECT_EQ(compiledTable().providedOperations(), expected);
}

TEST(PagePermissions, RouterHookRefusesOutsideTheTableAndFailsClosed) {
  const auto& table = compiledTable();
  EXPECT_EQ(table.refusal("main", "dialog_save", true), std::nullopt);
  // Allowed but not built: left to the bridge's "not found".
  EXPECT_EQ(table.refusal("main", "fs_read_dir", false), std::nullopt);
  EXPECT_EQ(table.refusal("main", "window_close", false), refusalErrorText("window_close", "main"));
  EXPECT_EQ(table.refusal("other", "dialog_save", true), refusalErrorText("dialog_save", "other"));
  // Not a shell operation: "not found", unless the bridge does handle it, in
  // which case a name the table never heard of must not slip through.
  EXPECT_EQ(table.refusal("main", "frobnicate", false), std::nullopt);
  EXPECT_EQ(table.refusal("main", "frobnicate", true), refusalErrorText("frobnicate", "main"));
}

TEST(PagePermissions, EveryOperationTheBridgeRoutesIsProvidedByTheTable) {
  const std::string_view routed[] = {
      names::kDialogMessage, names::kDialogConfirm, names::kDialogOpen,     names::kDialogSave,
      names::kWriteFile,     names::kWriteTextFile, names::kSetWindowTitle, names::kOpenUrl,
  };
  for (const auto name : routed) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(isShellOperation(name));
    const auto decision = compiledTable().check("main", name);
    EXPECT_EQ(decision.verdict, PermissionVerdict::Allowed);
    EXPECT_TRUE(decision.provided);
  }
  // The rest of what the table provides lives in the injected script, not the bridge.
  for (const auto& name : compiledTable().providedOperations()) {
    const bool inScript = name == "event_listen" || name == "event_unlisten";
    EXPECT_EQ(isShellOperation(name), !inScript) << name;
  }
}

TEST(PagePermissions, InconsistentTablesAreRejected) {
  const char* tables[] = {
      "",
      "{}",
      R"({"windows": [], "areas": {}, "closedAreas": []})",
      // an operation filed under the wrong area would never be found by its name
      R"({"windows": ["main"], "areas": {"fs": {"provided": ["window_close"], "absent": []}},
          "closedAreas": []})",
      R"({"windows": ["main"], "areas": {"fs": {"provided": ["fs_a"], "absent": ["fs_a"]}},
          "closedAreas": []})",
      R"({"windows": ["main"], "areas": {"fs": {"provided": ["fs_a", "fs_a"], "absent": []}},
          "closedAreas": []})",
      R"({"windows": ["main"], "areas": {"fs": {"provided": [], "absent": []}},
          "closedAreas": ["fs"]})",
      R"({"windows": ["main"], "areas": {"fs": {"provided": [1], "absent": []}},
          "closedAreas": []})",
  };
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    EXPECT_THROW((void)parsePagePermissions(table), std::exception);
  }
}

}  // namespace
}  // namespace skvo::core
