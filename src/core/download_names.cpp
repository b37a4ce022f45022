#include "core/download_names.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/bridge_contract.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {

constexpr std::string_view kBlobScheme = "blob:";
constexpr std::string_view kFallbackName = "download";
// NAME_MAX of the common Linux file systems, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
// Far more copies of one name than anyone keeps; past it something is wrong.
constexpr int kMaxCopies = 9999;
// Longer tails after the last dot are not treated as an extension.
constexpr std::size_t kMaxExtensionBytes = 32;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence. A
// byte that is not part of valid UTF-8 counts as a character of its own, so
// invalid text is cut at the limit instead of losing everything before it.
std::string cutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + std::max<std::size_t>(1, utf8CharacterLength(text.substr(end)));
    if (next > limit) break;
    end = next;
  }
  return std::string(text.substr(0, end));
}

std::string_view trimTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A name split before its extension: the part from the last dot, when that dot
// is not the first character and the part is short and has no blank.
struct SplitName {
  std::string_view stem;
  std::string_view extension;
};

SplitName splitExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  const std::string_view extension = name.substr(dot);
  if (extension.size() > kMaxExtensionBytes || extension.find(' ') != std::string_view::npos) {
    return {name, {}};
  }
  return {name.substr(0, dot), extension};
}

// `stem` cut so that stem, suffix and extension fit in one file name.
std::string fitName(std::string_view stem, std::string_view suffix, std::string_view extension) {
  const std::size_t tail = suffix.size() + extension.size();
  const std::size_t room = kMaxNameBytes > tail ? kMaxNameBytes - tail : 0;
  return cutUtf8(stem, room) + std::string(suffix) + std::string(extension);
}

}  // namespace

bool isPageBlobUri(std::string_view uri) {
  return uri.starts_with(kBlobScheme) && isPageUri(uri.substr(kBlobScheme.size()));
}

std::string safeDownloadName(std::string_view suggested) {
  std::string name;
  name.reserve(suggested.size());
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    name.push_back(c == '/' || byte < 0x20U || byte == 0x7FU ? '_' : c);
  }
  std::size_t start = 0;
  while (start < name.size() && (name[start] == '.' || isBlank(name[start]))) ++start;
  std::size_t end = name.size();
  while (end > start && isBlank(name[end - 1])) --end;
  if (start == end) return std::string(kFallbackName);
  const SplitName split = splitExtension(std::string_view(name).substr(start, end - start));
  // Cutting a long stem can bare a blank that was inside it.
  std::string fitted = fitName(split.stem, "", split.extension);
  fitted.resize(trimTrailingBlanks(fitted).size());
  if (fitted.empty() || fitted.front() == '.') return std::string(kFallbackName);
  return fitted;
}

std::optional<std::string> uniqueDownloadName(
    const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  const SplitName split = splitExtension(name);
  for (int copy = 1; copy <= kMaxCopies; ++copy) {
    // A long name loses the end of its stem, never its number or extension.
    std::string candidate = fitName(split.stem, " (" + std::to_string(copy) + ")", split.extension);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace skvo::core
