#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skvo::core {

// Standard alphabet with "=" padding and no line breaks, as data URLs need.
[[nodiscard]] std::string base64Encode(std::string_view bytes);

// The inverse, strict: standard alphabet only, no blanks or line breaks, "="
// padding optional but only at the end. Nothing for any other text.
[[nodiscard]] std::optional<std::string> base64Decode(std::string_view text);

}  // namespace skvo::core
