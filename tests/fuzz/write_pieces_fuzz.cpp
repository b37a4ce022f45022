// Files written in pieces under write tokens: a run of issue, add, finish and
// retire operations gives what a plain model of each token's gathered bytes
// gives, the bound on what is held is never passed, a token spoilt by a
// refusal stays dead, and a piece for an ended token is told how it ended. The input is a list of
// operations: a byte (operation, token or file, and whether the offset is the right one), a length
// byte, then that many bytes of data.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/write_pieces.h"
#include "fuzz_check.h"

namespace {

using skvo::fuzz::require;
using Refusal = skvo::core::WritePieces::Refusal;

// Small, so that runs of a few pieces reach the bound.
constexpr std::size_t kBound = 96;

struct OpenWrite {
  std::string path;
  std::string target;
  std::string gathered;
};

std::size_t heldBy(const std::map<std::string, OpenWrite>& model) {
  std::size_t total = 0;
  for (const auto& [token, write] : model) total += write.gathered.size();
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = skvo::fuzz::bytesOf(data, size);
  skvo::core::WritePieces pieces(kBound);
  std::map<std::string, OpenWrite> model;
  std::vector<std::string> tokens;  // every token issued, live or retired
  std::map<std::string, Refusal> endings;
  // A token no longer open is refused with how it ended, or as unknown once forgotten.
  const auto endedAs = [&](const std::string& token, std::optional<Refusal> got) {
    const auto ending = endings.find(token);
    return got == Refusal::kUnknownToken || (ending != endings.end() && got == ending->second);
  };
  std::size_t at = 0;
  while (at + 2 <= input.size()) {
    const auto op = static_cast<unsigned char>(input[at]);
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(input[at + 1]), input.size() - at - 2);
    const std::string_view bytes = input.substr(at + 2, length);
    at += 2 + length;
    const unsigned which = (op >> 2) % 4;
    const bool rightOffset = (op & 0x40) == 0;
    if (op % 4 == 0 || tokens.empty()) {
      const std::string target = "/tmp/out-" + std::to_string(which);
      const std::string token = pieces.issue(target, target);
      require(!model.contains(token), "a fresh token is never one still open");
      std::erase_if(model, [&](const auto& entry) {
        if (entry.second.target != target) return false;
        endings[entry.first] = Refusal::kReplaced;
        return true;
      });
      model[token] = OpenWrite{target, target, {}};
      tokens.push_back(token);
      continue;
    }
    const std::string& token = tokens[which % tokens.size()];
    const auto open = model.find(token);
    const std::uint64_t expected = open == model.end() ? 0 : open->second.gathered.size();
    const std::uint64_t offset = rightOffset ? expected : expected + 1 + length;
    std::optional<Refusal> wanted;
    if (open == model.end()) {
      wanted = Refusal::kUnknownToken;
    } else if (offset != expected) {
      wanted = Refusal::kOutOfOrder;
    } else if (bytes.size() > kBound - heldBy(model)) {
      wanted = Refusal::kTooLarge;
    }
    switch (op % 4) {
      case 1: {
        const auto got = pieces.add(token, offset, bytes);
        if (open == model.end()) {
          require(endedAs(token, got), "a piece for an ended token is told how it ended");
        } else {
          require(got == wanted, "a piece is refused exactly when due");
          if (wanted) {
            endings[token] = Refusal::kSpoilt;
            model.erase(open);
          } else {
            open->second.gathered.append(bytes);
          }
        }
        break;
      }
      case 2: {
        const auto result = pieces.finish(token, offset, bytes);
        if (open == model.end()) {
          require(
              std::holds_alternative<Refusal>(result) && endedAs(token, std::get<Refusal>(result)),
              "a last piece for an ended token is told how it ended");
        } else if (wanted) {
          require(std::holds_alternative<Refusal>(result) && std::get<Refusal>(result) == *wanted,
                  "the last piece is refused exactly when due");
        } else {
          const auto* whole = std::get_if<skvo::core::WritePieces::Whole>(&result);
          require(whole != nullptr, "a last piece in order gives the whole file");
          require(whole->path == open->second.path, "the file goes where its token was issued for");
          require(whole->bytes == open->second.gathered + std::string(bytes),
                  "the whole file is every piece in order");
        }
        if (open != model.end()) {
          endings[token] = wanted ? Refusal::kSpoilt : Refusal::kFinished;
          model.erase(open);
        }
        break;
      }
      default:
        pieces.retire(token);
        if (open != model.end()) {
          endings[token] = Refusal::kSpoilt;
          model.erase(open);
        }
        break;
    }
    require(pieces.gatheredBytes() == heldBy(model), "what is held is what the open writes hold");
    require(pieces.gatheredBytes() <= kBound, "what is held stays within the bound");
    require(pieces.isOpen(token) == model.contains(token),
            "a token is open exactly while the model holds it");
  }
  return 0;
}
