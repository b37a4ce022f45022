#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace skvo::core {

// What the compiled-in permission table says about one page call of a window-shell
// operation. Host commands never come here: they need no entry.
enum class PermissionVerdict {
  Allowed,      // in the table for this window; the shell runs it if it provides it
  Refused,      // a shell operation outside the table: the shell's refusal error
  Unknown,      // not a shell operation at all: the bridge's "not found" error
  WrongWindow,  // the table grants nothing to a window of this label
};

struct PermissionDecision {
  PermissionVerdict verdict = PermissionVerdict::Unknown;
  // Allowed only: whether this build provides the operation. The table keeps the
  // operations it allows but the page never calls, so that it stays complete.
  bool provided = false;
  // Refused and WrongWindow: the text the page receives.
  std::string error;
};

// The page permission table: which window labels it applies to, and per area
// (the part of an operation's name before the first '_') the operations a page
// may call, split into those the shell provides and those it leaves out.
class PagePermissions {
 public:
  [[nodiscard]] PermissionDecision check(std::string_view windowLabel,
                                         std::string_view operation) const;

  // The refusal text for a call the table does not allow, nothing to let the
  // call go on (to its handler, or to "not found" when nothing handles it).
  // `routed` says whether the bridge has a handler for the name: a handled
  // name the table does not know is refused, an unknown one left to "not found".
  [[nodiscard]] std::optional<std::string> refusal(std::string_view windowLabel,
                                                   std::string_view operation, bool routed) const;

  // Every operation the table allows and the shell provides, for checking a
  // shell's routing table against the permission table.
  [[nodiscard]] const std::set<std::string, std::less<>>& providedOperations() const {
    return provided_;
  }

 private:
  friend PagePermissions parsePagePermissions(std::string_view json);

  std::set<std::string, std::less<>> windows_;
  std::set<std::string, std::less<>> areas_;
  std::set<std::string, std::less<>> provided_;
  std::set<std::string, std::less<>> absent_;
};

// Parses the table; throws std::exception when the JSON is unusable (the
// compiled-in table is checked by the unit tests, so this fails only in development).
[[nodiscard]] PagePermissions parsePagePermissions(std::string_view json);

// The shell's refusal error for a call outside the table.
[[nodiscard]] std::string refusalErrorText(std::string_view operation,
                                           std::string_view windowLabel);

// The compiled-in table.
std::string_view compiledPagePermissions();

}  // namespace skvo::core
