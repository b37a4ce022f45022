#pragma once

#include <string>
#include <string_view>

namespace skvo::core {

// Standard alphabet with "=" padding and no line breaks, as data URLs need.
[[nodiscard]] std::string base64Encode(std::string_view bytes);

}  // namespace skvo::core
