#pragma once

#include <array>
#include <string_view>

namespace skvo::core {

// Which links may leave the viewer for the system's handler. Both rules live
// here so that the command, the shell's opener and the page script (which
// receives kSystemLinkSchemes through pageScriptConfigJson) cannot drift apart.

// `open_external`, the viewer's own link command: web and mail links only,
// with the slashes of a web address required ("http:foo" is refused). Letter
// case is ignored, nothing is trimmed.
inline constexpr std::array<std::string_view, 3> kExternalLinkPrefixes{"http://", "https://",
                                                                       "mailto:"};
[[nodiscard]] bool isAllowedExternalLink(std::string_view url);

// The shell's opener and the page script's new-context click listener: any
// link whose scheme is one of these, letter case ignored. The schemes are
// ASCII, so the page's case-insensitive regular expression and the host's
// lower-casing agree on every input.
inline constexpr std::array<std::string_view, 4> kSystemLinkSchemes{"http", "https", "mailto",
                                                                    "tel"};
[[nodiscard]] bool isSystemOpenableLink(std::string_view url);

}  // namespace skvo::core
