/*
 * Checks findAsset and decompressAsset on a small table whose entries share one Brotli-compressed
 * page: "/" maps to "/index.html", lookups match case exactly, and a stored original size that
 * differs from the decompressed size yields no value.
 */
#include "core/embedded_assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>

namespace skvo::core {
namespace {

std::string compress(const std::string& text) {
  // The size is in and out: it gives the buffer's capacity and comes back as the compressed
  // length, to which the buffer is trimmed.
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

TEST(EmbeddedAssets, LookupAndDecompression) {
  const std::string page = "<!doctype html><title>skrivo</title>";
  const std::string packed = compress(page);
  const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
  const EmbeddedAsset table[] = {
      {"/index.html", "text/html", bytes, packed.size(), page.size()},
      {"/assets/a.js", "text/javascript", bytes, packed.size(), page.size() + 1},
  };
  ASSERT_EQ(findAsset(table, "/"), &table[0]);
  ASSERT_EQ(findAsset(table, "/index.html"), &table[0]);
  EXPECT_EQ(findAsset(table, "/missing.js"), nullptr);
  EXPECT_EQ(findAsset(table, "/INDEX.html"), nullptr);
  EXPECT_EQ(decompressAsset(table[0]).value_or(""), page);
  // A size that does not match what was stored is corruption, not a short page.
  EXPECT_FALSE(decompressAsset(table[1]).has_value());
}

}  // namespace
}  // namespace skvo::core
