#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skvo::core {

// One file of the viewer page, stored Brotli-compressed inside the program.
struct EmbeddedAsset {
  std::string_view path;  // absolute within the page origin, e.g. "/index.html"
  std::string_view mediaType;
  const unsigned char* compressed;
  std::size_t compressedSize;
  std::size_t originalSize;
};

// Defined by the source the asset embedder generates at build time.
std::span<const EmbeddedAsset> pageAssets();
// "sha256-<base64>" sources of every script in the table, duplicates removed.
std::span<const std::string_view> pageScriptHashes();

// "/" names the entry document.
[[nodiscard]] const EmbeddedAsset* findAsset(std::span<const EmbeddedAsset> table,
                                             std::string_view path);

[[nodiscard]] std::optional<std::string> decompressAsset(const EmbeddedAsset& asset);

}  // namespace skvo::core
