// Image references resolved against a document: every answer lies inside the
// document's folder. The input is the document path, a NUL, then the
// reference; without a NUL, the whole input is a reference in a fixed document.

#include <string>
#include <vector>

#include "core/asset_resolver.h"
#include "fuzz_check.h"

namespace {

// The path's components without empty ones and ".", split by hand.
std::vector<std::string_view> componentsOf(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skvo::fuzz::require;
  const std::string_view input = skvo::fuzz::bytesOf(data, size);
  const std::size_t nul = input.find('\0');
  const std::string_view mdPath =
      nul == std::string_view::npos ? "/home/u/docs/doc.md" : input.substr(0, nul);
  const std::string_view reference = nul == std::string_view::npos ? input : input.substr(nul + 1);

  const auto resolved = skvo::core::resolveAssetPath(mdPath, reference);
  if (!resolved.ok()) {
    require(!resolved.error().empty(), "a refusal says why");
    return 0;
  }
  const std::string& path = resolved.value();
  // The document's own name goes; a document called "." lies in the working folder.
  std::vector<std::string_view> folder = componentsOf(mdPath);
  if (!folder.empty()) folder.pop_back();
  const std::vector<std::string_view> parts = componentsOf(path);
  require(path.starts_with('/') == mdPath.starts_with('/'), "the answer keeps the document's root");
  require(parts.size() >= folder.size() && std::equal(folder.begin(), folder.end(), parts.begin()),
          "the answer lies inside the document's folder");
  for (const std::string_view part : parts) {
    require(part != "..", "the answer climbs nowhere");
  }
  return 0;
}
