#include "core/external_link.h"

#include <array>
#include <optional>

#include "core/text_utils.h"

namespace skvo::core {

bool isAllowedExternalLink(std::string_view url) {
  static constexpr std::array<std::string_view, 3> kAllowedPrefixes{"http://", "https://",
                                                                    "mailto:"};
  if (url.size() < 7) return false;
  const std::string lower = unicodeLower(url);
  for (const std::string_view prefix : kAllowedPrefixes) {
    if (startsWith(lower, prefix)) return true;
  }
  return false;
}

Outcome<Unit> openExternal(const std::string& url, UrlOpener& opener) {
  if (!isAllowedExternalLink(url)) {
    return Outcome<Unit>::failure("已阻止非白名单协议链接: " + url);
  }
  if (const std::optional<std::string> detail = opener.open(url)) {
    return Outcome<Unit>::failure("打开链接失败: " + *detail);
  }
  return Outcome<Unit>::success(Unit{});
}

}  // namespace skvo::core
