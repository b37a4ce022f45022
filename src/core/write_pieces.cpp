#include "core/write_pieces.h"

#include <utility>

namespace skvo::core {

std::string WritePieces::issue(const std::string& path, const std::string& target) {
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->second.target == target) {
      gatheredTotal_ -= it->second.gathered.size();
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
  std::string token = "w" + std::to_string(++issued_);
  open_.emplace(token, Open{path, target, {}});
  return token;
}

std::optional<WritePieces::Refusal> WritePieces::check(const std::string& token,
                                                       std::uint64_t offset, std::size_t size) {
  const auto found = open_.find(token);
  if (found == open_.end()) return Refusal::kUnknownToken;
  std::optional<Refusal> refusal;
  if (offset != found->second.gathered.size()) {
    refusal = Refusal::kOutOfOrder;
  } else if (size > maxGathered_ - gatheredTotal_) {
    refusal = Refusal::kTooLarge;
  }
  if (refusal) retire(token);
  return refusal;
}

std::optional<WritePieces::Refusal> WritePieces::add(const std::string& token, std::uint64_t offset,
                                                     std::string_view bytes) {
  if (const auto refusal = check(token, offset, bytes.size())) return refusal;
  open_.find(token)->second.gathered.append(bytes);
  gatheredTotal_ += bytes.size();
  return std::nullopt;
}

std::variant<WritePieces::Whole, WritePieces::Refusal> WritePieces::finish(const std::string& token,
                                                                           std::uint64_t offset,
                                                                           std::string_view bytes) {
  if (const auto refusal = check(token, offset, bytes.size())) return *refusal;
  const auto found = open_.find(token);
  Whole whole{std::move(found->second.path), std::move(found->second.gathered)};
  gatheredTotal_ -= whole.bytes.size();
  open_.erase(found);
  whole.bytes.append(bytes);
  return whole;
}

void WritePieces::retire(const std::string& token) {
  const auto found = open_.find(token);
  if (found == open_.end()) return;
  gatheredTotal_ -= found->second.gathered.size();
  open_.erase(found);
}

std::optional<std::string> WritePieces::pathOf(const std::string& token) const {
  const auto found = open_.find(token);
  if (found == open_.end()) return std::nullopt;
  return found->second.path;
}

}  // namespace skvo::core
