// Lexical file name and parent of any path: the name is one component, the
// parent is a prefix of the path, and neither touches the disk.

#include <string>

#include "core/path_names.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skvo::fuzz::require;
  const std::string_view path = skvo::fuzz::bytesOf(data, size);
  const std::string name = skvo::core::pathFileName(path);
  const std::string parent = skvo::core::pathParent(path);
  require(name.find('/') == std::string::npos && name != "." && name != "..",
          "a file name is one plain component");
  require(path.starts_with(parent), "the parent is the start of the path");
  if (!name.empty()) {
    require(path.substr(parent.size()).find(name) != std::string_view::npos,
            "the name follows the parent");
  }
  require(skvo::core::pathParent(parent).size() <= parent.size(), "parents only get shorter");
  return 0;
}
