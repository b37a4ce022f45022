/*
 * Picks Markdown documents out of the command-line arguments by their extension and makes each one
 * absolute.
 */
#include "core/launch_args.h"

#include "core/absolute_path.h"
#include "core/text_utils.h"

namespace skvo::core {

bool isMarkdownPath(std::string_view argument) {
  // Lower-casing first lets "Notes.MD" become "notes.md" and match ".md".
  const std::string lower = unicodeLower(argument);
  for (const std::string_view extension : {".md", ".markdown", ".mdown", ".mkd"}) {
    if (endsWith(lower, extension)) return true;
  }
  return false;
}

std::vector<std::string> collectLaunchPaths(const std::vector<std::string>& arguments,
                                            std::string_view workingDirectory, std::ostream& log) {
  std::vector<std::string> paths;
  for (const auto& argument : arguments) {
    log << "[SKVO] CLI arg: " << argument << '\n';
    // Arguments that are not Markdown are still logged above, then dropped.
    if (isMarkdownPath(argument)) paths.push_back(absolutePath(argument, workingDirectory));
  }
  log.flush();
  return paths;
}

}  // namespace skvo::core
