/*
 * Looks up an embedded page file by path and inflates its Brotli bytes in one call.
 */
#include "core/embedded_assets.h"

#include <brotli/decode.h>

namespace skvo::core {

const EmbeddedAsset* findAsset(std::span<const EmbeddedAsset> table, std::string_view path) {
  // Empty and "/" both mean the entry document; the first exact match wins.
  if (path.empty() || path == "/") path = "/index.html";
  for (const auto& asset : table) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::optional<std::string> decompressAsset(const EmbeddedAsset& asset) {
  std::string out(asset.originalSize, '\0');
  size_t decodedSize = out.size();
  const auto result = BrotliDecoderDecompress(asset.compressedSize, asset.compressed, &decodedSize,
                                              reinterpret_cast<uint8_t*>(out.data()));
  // Failed or short decoding gives nothing rather than a partial file.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != asset.originalSize) {
    return std::nullopt;
  }
  return out;
}

}  // namespace skvo::core
