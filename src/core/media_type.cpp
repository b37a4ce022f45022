/*
 * Maps an image file's extension to its media type through a fixed table of nine extensions,
 * taking the extension from the file-name part only.
 */
#include "core/media_type.h"

#include <array>
#include <utility>

#include "core/path_names.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {

std::string extensionOf(std::string_view path) {
  const std::string name = pathFileName(path);
  const std::size_t dot = name.rfind('.');
  // ".png" is a hidden file without extension, not a nameless PNG.
  if (dot == std::string::npos || dot == 0) return {};
  // Only the text after the last dot counts: "a.tar.png" gives "png", while "photo." gives an
  // empty extension and so the default type.
  return name.substr(dot + 1);
}

}  // namespace

std::string mediaTypeForPath(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"bmp", "image/bmp"},
      {"ico", "image/x-icon"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
  }};
  const std::string extension = extensionOf(path);
  // Only a non-empty extension that is valid UTF-8 is lower-cased and looked up; anything else
  // falls through to the default.
  if (!extension.empty() && isValidUtf8(extension)) {
    const std::string lower = unicodeLower(extension);
    // Example: "JPG" lowers to "jpg" and answers "image/jpeg".
    for (const auto& [ext, type] : kTypes) {
      if (lower == ext) return std::string(type);
    }
  }
  return "application/octet-stream";
}

}  // namespace skvo::core
