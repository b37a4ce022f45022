/*
 * Builds the page permission table from JSON and decides whether a page call of a shell operation
 * may go on. An operation's area is its name before the first '_'. A name whose area the table
 * does not know is Unknown, a window label that is not listed gets WrongWindow, and otherwise the
 * name must be listed as provided or absent. parsePagePermissions throws on misplaced or repeated
 * names, on overlaps and on a table that names no window.
 */
#include "core/page_permissions.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace skvo::core {

namespace {

std::string_view areaOf(std::string_view operation) {
  const auto separator = operation.find('_');
  // "close" and "_close" have no area and answer empty, which check treats as Unknown; "a_b_c"
  // answers "a".
  if (separator == std::string_view::npos || separator == 0) return {};
  return operation.substr(0, separator);
}

void addOperations(const nlohmann::json& list, std::string_view area,
                   std::set<std::string, std::less<>>& into) {
  for (const auto& entry : list) {
    // get<std::string> throws when an entry is not a string, so a malformed list fails parsing.
    const auto name = entry.get<std::string>();
    if (areaOf(name) != area) {
      throw std::runtime_error("operation " + name + " is not in area " + std::string(area));
    }
    // A name listed twice in the same set throws, whether within one list or across the provided
    // lists of one area.
    if (!into.insert(name).second) throw std::runtime_error("operation " + name + " twice");
  }
}

}  // namespace

std::string refusalErrorText(std::string_view operation, std::string_view windowLabel) {
  return "operation \"" + std::string(operation) + "\" is not permitted for window \"" +
         std::string(windowLabel) + "\"";
}

PermissionDecision PagePermissions::check(std::string_view windowLabel,
                                          std::string_view operation) const {
  PermissionDecision result;
  const auto area = areaOf(operation);
  // The area is checked before the window, so an unknown name stays Unknown even for a window
  // label that is not listed.
  if (area.empty() || !areas_.contains(area)) {
    result.verdict = PermissionVerdict::Unknown;
    return result;
  }
  if (!windows_.contains(windowLabel)) {
    result.verdict = PermissionVerdict::WrongWindow;
    result.error = refusalErrorText(operation, windowLabel);
    return result;
  }
  // An absent operation is allowed as well, with provided left false.
  if (provided_.contains(operation) || absent_.contains(operation)) {
    result.verdict = PermissionVerdict::Allowed;
    result.provided = provided_.contains(operation);
    return result;
  }
  result.verdict = PermissionVerdict::Refused;
  result.error = refusalErrorText(operation, windowLabel);
  return result;
}

std::optional<std::string> PagePermissions::refusal(std::string_view windowLabel,
                                                    std::string_view operation, bool routed) const {
  auto decision = check(windowLabel, operation);
  // Allowed answers no refusal even when the build does not provide the operation; the call is
  // then left to routing.
  switch (decision.verdict) {
    case PermissionVerdict::Allowed:
      return std::nullopt;
    case PermissionVerdict::Refused:
    case PermissionVerdict::WrongWindow:
      return std::move(decision.error);
    case PermissionVerdict::Unknown:
      break;
  }
  // Example: a name with a handler whose area the table does not know is refused, while the same
  // name without a handler falls through to "not found".
  if (routed) return refusalErrorText(operation, windowLabel);
  return std::nullopt;
}

PagePermissions parsePagePermissions(std::string_view json) {
  const auto doc = nlohmann::json::parse(json);
  PagePermissions table;
  for (const auto& label : doc.at("windows")) table.windows_.insert(label.get<std::string>());
  for (const auto& [area, lists] : doc.at("areas").items()) {
    table.areas_.insert(area);
    addOperations(lists.at("provided"), area, table.provided_);
    addOperations(lists.at("absent"), area, table.absent_);
  }
  // A closed area joins the known areas with no operations, so its names are Refused for a listed
  // window rather than Unknown. Repeating an area, open or closed, throws.
  for (const auto& area : doc.at("closedAreas")) {
    if (!table.areas_.insert(area.get<std::string>()).second) {
      throw std::runtime_error("area " + area.get<std::string>() + " both open and closed");
    }
  }
  // Checked after all areas are read, because the two sets are filled list by list.
  for (const auto& name : table.provided_) {
    if (table.absent_.contains(name)) {
      throw std::runtime_error("operation " + name + " both provided and absent");
    }
  }
  // A table without windows would answer WrongWindow to every shell call.
  if (table.windows_.empty()) throw std::runtime_error("permission table names no window");
  return table;
}

}  // namespace skvo::core
