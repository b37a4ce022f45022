#pragma once

#include <string>
#include <system_error>

namespace skvo::core {

// Creates the directory `path` and any missing parents with mode 0700 (as the
// umask allows), so that what the program keeps for its user (settings, page
// storage, caches) is not readable by others. Directories that exist keep their
// mode. Answers the error of the first step that failed, empty on success.
[[nodiscard]] std::error_code createPrivateDirectories(const std::string& path);

}  // namespace skvo::core
