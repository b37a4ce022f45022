/*
 * Builds the compact JSON answers sent back for a markdown file, an asset's data URL and a list of
 * paths, all through one dump helper, and counts how many bytes a string will take once escaped as
 * a JSON string.
 */
#include "core/wire_records.h"

#include <nlohmann/json.hpp>

namespace skvo::core {

namespace {
std::string dump(const nlohmann::ordered_json& value) {
  // An indent of -1 gives compact output with no newlines, and the replace handler writes invalid
  // UTF-8 as U+FFFD instead of throwing.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

std::string toJson(const MarkdownFile& file) {
  nlohmann::ordered_json record;
  record["path"] = file.path;
  record["name"] = file.name;
  record["dir"] = file.dir;
  record["content"] = file.content;
  record["encoding"] = file.encoding;
  record["size"] = file.size;
  record["modified_at"] = file.modifiedAt;
  return dump(record);
}

std::string assetResultJson(const std::string& dataUrl) {
  nlohmann::ordered_json record;
  record["data_url"] = dataUrl;
  return dump(record);
}

std::string pathListJson(const std::vector<std::string>& paths) {
  return dump(nlohmann::ordered_json(paths));
}

std::size_t jsonTextSize(std::string_view text) {
  // Starts at 2 for the quotes. For example, a\nb counts 2 + 1 + 2 + 1 = 6.
  std::size_t size = 2;
  for (const char c : text) {
    switch (c) {
      case '"':
      case '\\':
      case '\b':
      case '\f':
      case '\n':
      case '\r':
      case '\t':
        size += 2;
        break;
      default:
        size += static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
    }
  }
  return size;
}

}  // namespace skvo::core
