/*
 * Gathers binary files piece by piece under tokens. issue opens a token, add appends pieces that
 * must start where the gathered bytes end, and finish returns the whole file. Each ending
 * subtracts the token's bytes from one shared total and records why in a bounded list, so a late
 * piece can learn how its write ended. Idle tokens are ended at every issue and every piece.
 */
#include "core/write_pieces.h"

#include <algorithm>
#include <utility>

namespace skvo::core {

void WritePieces::end(std::map<std::string, Open, std::less<>>::iterator open, Refusal why) {
  // Keeps gatheredTotal_ equal to the sum of the gathered sizes of all open tokens.
  gatheredTotal_ -= open->second.gathered.size();
  // Past 64 endings the oldest is forgotten, and its later pieces get kUnknownToken.
  if (ended_.size() == kRememberedEndings) ended_.pop_front();
  ended_.push_back(Ended{open->first, std::move(open->second.path), why});
  open_.erase(open);
}

// Checked whenever the page writes, so that a write it gave up on never holds the
// room a later export needs.
void WritePieces::endIdle() {
  const auto now = clock_();
  for (auto it = open_.begin(); it != open_.end();) {
    // The iterator is advanced before end() erases the current entry, so the loop stays valid.
    const auto current = it++;
    if (now - current->second.lastPiece > idleLimit_) end(current, Refusal::kAbandoned);
  }
}

std::string WritePieces::issue(const std::string& path, const std::string& target) {
  endIdle();
  for (auto it = open_.begin(); it != open_.end();) {
    const auto current = it++;
    if (current->second.target == target) end(current, Refusal::kReplaced);
  }
  // Tokens run "w1", "w2" and so on. issued_ is never reset, so no object hands out the same token
  // twice.
  std::string token = "w" + std::to_string(++issued_);
  open_.emplace(token, Open{path, target, {}, clock_()});
  return token;
}

std::optional<WritePieces::Refusal> WritePieces::check(const std::string& token,
                                                       std::uint64_t offset, std::size_t size) {
  endIdle();
  const auto found = open_.find(token);
  if (found == open_.end()) {
    const auto ended = std::find_if(ended_.rbegin(), ended_.rend(),
                                    [&](const Ended& entry) { return entry.token == token; });
    return ended == ended_.rend() ? Refusal::kUnknownToken : ended->why;
  }
  std::optional<Refusal> refusal;
  if (offset != found->second.gathered.size()) {
    refusal = Refusal::kOutOfOrder;
  } else if (size > maxGathered_ - gatheredTotal_) {
    refusal = Refusal::kTooLarge;
  }
  if (refusal) {
    // The caller gets kOutOfOrder or kTooLarge, but the token is remembered as kSpoilt for its
    // later pieces.
    end(found, Refusal::kSpoilt);
  } else {
    found->second.lastPiece = clock_();
  }
  return refusal;
}

std::optional<WritePieces::Refusal> WritePieces::add(const std::string& token, std::uint64_t offset,
                                                     std::string_view bytes) {
  if (const auto refusal = check(token, offset, bytes.size())) return refusal;
  // check left the token open on success, so this find always succeeds.
  open_.find(token)->second.gathered.append(bytes);
  gatheredTotal_ += bytes.size();
  return std::nullopt;
}

std::variant<WritePieces::Whole, WritePieces::Refusal> WritePieces::finish(const std::string& token,
                                                                           std::uint64_t offset,
                                                                           std::string_view bytes) {
  if (const auto refusal = check(token, offset, bytes.size())) return *refusal;
  const auto found = open_.find(token);
  Whole whole{found->second.path, std::move(found->second.gathered)};
  // The string is cleared after the move so that end() subtracts nothing more; the total was
  // already lowered on the next line.
  found->second.gathered.clear();
  gatheredTotal_ -= whole.bytes.size();
  end(found, Refusal::kFinished);
  // The last piece is appended after the token has ended, so it never enters the total, though
  // check still required it to fit.
  whole.bytes.append(bytes);
  return whole;
}

void WritePieces::retire(const std::string& token, Refusal why) {
  const auto found = open_.find(token);
  if (found != open_.end()) end(found, why);
}

void WritePieces::retireAll(Refusal why) {
  while (!open_.empty()) end(open_.begin(), why);
}

bool WritePieces::isOpen(const std::string& token) const { return open_.contains(token); }

std::optional<std::string> WritePieces::pathOf(const std::string& token) const {
  const auto found = open_.find(token);
  if (found != open_.end()) return found->second.path;
  const auto ended = std::find_if(ended_.rbegin(), ended_.rend(),
                                  [&](const Ended& entry) { return entry.token == token; });
  if (ended == ended_.rend()) return std::nullopt;
  return ended->path;
}

}  // namespace skvo::core
