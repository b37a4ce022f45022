#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skvo::core {

// Well-formed UTF-8 as the Encoding Standard defines it (see charset.h).
[[nodiscard]] bool isValidUtf8(std::string_view bytes);

// Length of the valid UTF-8 sequence of one code point that `text` starts
// with; 0 when it starts with a byte that begins none (or is empty).
[[nodiscard]] std::size_t utf8CharacterLength(std::string_view text);

// Every "%" followed by two hex digits (either case) becomes that byte; every
// other character, "+" included, stays as it is. The result is raw bytes.
[[nodiscard]] std::string percentDecode(std::string_view text);

// Full Unicode lower-case mapping (one code point may become several).
// Ill-formed UTF-8 becomes U+FFFD first (the Encoding Standard's UTF-8
// decoder), so the answer is always UTF-8.
[[nodiscard]] std::string unicodeLower(std::string_view text);

[[nodiscard]] bool startsWith(std::string_view text, std::string_view prefix);
[[nodiscard]] bool endsWith(std::string_view text, std::string_view suffix);

// The operating system's description of an errno value.
[[nodiscard]] std::string osErrorText(int errorNumber);

}  // namespace skvo::core
