#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace skvo::core {

// True for an object URL the page itself made (`blob:` followed by the page's
// origin): the only navigation the viewer turns into a download.
[[nodiscard]] bool isPageBlobUri(std::string_view uri);

// The suggested name of a download made safe to use as one file name inside
// the download folder: path separators and control characters become '_',
// leading dots and surrounding blanks go (so no hidden file, no "." or ".."),
// and a long stem is cut so that stem and extension fit the longest name a
// Linux file system takes; blanks bared by that cut go too. Bytes that are
// not UTF-8 are kept, each counted as one character. A result that would be
// empty or start with a dot becomes "download".
//   "report.pdf" -> "report.pdf"      "../../.bashrc" -> "_.._.bashrc"
//   ".." -> "download"                "a/b.txt" -> "a_b.txt"
[[nodiscard]] std::string safeDownloadName(std::string_view suggested);

// The first of `name`, "stem (1).ext", "stem (2).ext", ... that `taken` does
// not claim, where ext is the short, blank-free part from the last dot (none
// for a name that only starts with a dot). Nothing when every try up to a high
// bound is taken.
[[nodiscard]] std::optional<std::string> uniqueDownloadName(
    const std::string& name, const std::function<bool(const std::string&)>& taken);

}  // namespace skvo::core
