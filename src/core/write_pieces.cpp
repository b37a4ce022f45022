#include "core/write_pieces.h"

#include <utility>

namespace skvo::core {

void WritePieces::add(const std::string& path, std::string_view bytes) {
  gathered_[path].append(bytes);
}

std::string WritePieces::finish(const std::string& path, std::string_view bytes) {
  std::string whole;
  if (const auto found = gathered_.find(path); found != gathered_.end()) {
    whole = std::move(found->second);
    gathered_.erase(found);
  }
  whole.append(bytes);
  return whole;
}

void WritePieces::drop(const std::string& path) { gathered_.erase(path); }

}  // namespace skvo::core
