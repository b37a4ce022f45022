/*
 * Binds three commands to core functions: each reads its string arguments from the JSON call,
 * names the first one it cannot read in an error, and turns the core result into JSON or passes
 * its error text through.
 */
#include "core/folder_commands.h"

#include <nlohmann/json.hpp>

#include "core/document_links.h"
#include "core/folder_listing.h"

namespace skvo::core::commands {

CallResult resolveLink(const nlohmann::json& args, const CommandContext&) {
  const auto mdPath = stringArgument(args, "mdPath");
  if (!mdPath) return CallResult::error(argumentErrorText(names::kResolveLink, "mdPath"));
  const auto href = stringArgument(args, "href");
  if (!href) return CallResult::error(argumentErrorText(names::kResolveLink, "href"));
  // The resolved target always goes back as a value; resolving has no error path here.
  return CallResult::value(linkTargetJson(resolveDocumentLink(*mdPath, *href)));
}

CallResult listFolder(const nlohmann::json& args, const CommandContext&) {
  const auto path = stringArgument(args, "path");
  if (!path) return CallResult::error(argumentErrorText(names::kListFolder, "path"));
  // Listed with the listing's default bounds.
  const Outcome<FolderListing> listing = core::listFolder(*path);
  if (!listing.ok()) return CallResult::error(listing.error());
  return CallResult::value(folderListingJson(listing.value()));
}

CallResult openLocalFile(const nlohmann::json& args, const CommandContext& context) {
  const auto path = stringArgument(args, "path");
  if (!path) return CallResult::error(argumentErrorText(names::kOpenLocalFile, "path"));
  const Outcome<Unit> opened = core::openLocalFile(*path, context.opener);
  if (!opened.ok()) return CallResult::error(opened.error());
  // Success carries no data, so the answer is JSON null.
  return CallResult::value("null");
}

}  // namespace skvo::core::commands
