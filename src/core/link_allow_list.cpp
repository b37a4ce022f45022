/*
 * Tests a URL against the two allow lists, after lower-casing it.
 */
#include "core/link_allow_list.h"

#include <string>

#include "core/text_utils.h"

namespace skvo::core {

bool isAllowedExternalLink(std::string_view url) {
  if (url.size() < 7) return false;
  const std::string lower = unicodeLower(url);
  for (const std::string_view prefix : kExternalLinkPrefixes) {
    if (startsWith(lower, prefix)) return true;
  }
  return false;
}

bool isSystemOpenableLink(std::string_view url) {
  const std::string lower = unicodeLower(url);
  for (const std::string_view scheme : kSystemLinkSchemes) {
    // The scheme must be followed directly by ':', so "telnet:x" is refused although it starts
    // with "tel".
    if (startsWith(lower, scheme) && lower.size() > scheme.size() && lower[scheme.size()] == ':') {
      return true;
    }
  }
  return false;
}

}  // namespace skvo::core
