/*
 * Checks that mediaTypeForPath maps a path's extension to a media type, ignoring case. Unknown or
 * missing extensions give application/octet-stream.
 */
#include "core/media_type.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace skvo::core {
namespace {

// Only the last path component's extension counts, and "?" and "#" are not stripped. So
// "a.png?v=2", "/d.png/file" and a non-ASCII byte all fall back to octet-stream. "..png" keeps the
// extension "png".
TEST(MediaTypeForPath, FollowsTheExtensionTableIgnoringCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"/d/a.png", "image/png"},
      {"/d/A.PNG", "image/png"},
      {"/d/a.jpg", "image/jpeg"},
      {"/d/a.JpEg", "image/jpeg"},
      {"/d/a.gif", "image/gif"},
      {"/d/a.svg", "image/svg+xml"},
      {"/d/a.bmp", "image/bmp"},
      {"/d/a.ico", "image/x-icon"},
      {"/d/a.webp", "image/webp"},
      {"/d/a.avif", "image/avif"},
      {"relative/pic.tar.png", "image/png"},
      {"/d/a.svgz", "application/octet-stream"},
      {"/d/a.tif", "application/octet-stream"},
      {"/d/README", "application/octet-stream"},
      {"/d/a.", "application/octet-stream"},
      {"/d/a.png?v=2", "application/octet-stream"},
      {"/d/a.png#x", "application/octet-stream"},
      // A name that starts with its only dot has no extension.
      {"/d/.png", "application/octet-stream"},
      {"/d/..png", "image/png"},
      {"/d.png/file", "application/octet-stream"},
      {"/d/a.p\xffg", "application/octet-stream"},
      {"", "application/octet-stream"},
      {"/", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(mediaTypeForPath(path), type) << path;
  }
}

}  // namespace
}  // namespace skvo::core
