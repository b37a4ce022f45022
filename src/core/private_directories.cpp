#include "core/private_directories.h"

#include <sys/stat.h>

#include <cerrno>

namespace skvo::core {

std::error_code createPrivateDirectories(const std::string& path) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (path.find('\0') != std::string::npos)
    return std::make_error_code(std::errc::invalid_argument);
  // Each prefix ending before a separator, then the whole path.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (!prefix.empty() && prefix.back() != '/') {
      if (::mkdir(prefix.c_str(), S_IRWXU) != 0) {
        // An existing directory is fine whatever mkdir says (EACCES in a parent the user
        // cannot write, for one); anything else there is not.
        const int error = errno;
        struct stat info {};
        if (::stat(prefix.c_str(), &info) != 0) return {error, std::generic_category()};
        if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
      }
    }
    if (end == std::string::npos) return {};
  }
}

}  // namespace skvo::core
