#pragma once

#include <string>
#include <string_view>

namespace skvo::core {

// The media type of an image file judged by its extension alone (case-insensitive);
// the content is never examined. Unknown or missing extensions answer
// "application/octet-stream".
[[nodiscard]] std::string mediaTypeForPath(std::string_view path);

}  // namespace skvo::core
