/*
 * Refuses links outside the allow list, then passes the rest to the opener.
 */
#include "core/external_link.h"

#include <optional>

#include "core/link_allow_list.h"

namespace skvo::core {

Outcome<Unit> openExternal(const std::string& url, UrlOpener& opener) {
  if (!isAllowedExternalLink(url)) {
    return Outcome<Unit>::failure("已阻止非白名单协议链接: " + url);
  }
  // The opener answers a description only when opening fails.
  if (const std::optional<std::string> detail = opener.open(url)) {
    return Outcome<Unit>::failure("打开链接失败: " + *detail);
  }
  return Outcome<Unit>::success(Unit{});
}

}  // namespace skvo::core
