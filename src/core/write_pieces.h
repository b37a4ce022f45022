#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace skvo::core {

// The most bytes held for unfinished binary writes, all of them together. The
// whole file has to be in memory for its one-step replace anyway; the largest
// export measured (a PDF of a long document) is about 234 MB, so twice that
// leaves room for any real export while a page that abandons writes, or sends
// pieces without end, cannot grow the host past it.
inline constexpr std::size_t kMaxGatheredBytes = std::size_t{512} * 1024 * 1024;

// Binary files written in pieces, each under the write token handed out with
// one answer of the save dialog, until the last piece arrives. The page sends a
// long export (a PDF of hundreds of MB) this way: as one base64 message it held
// the window for many seconds while it was copied and parsed. The file itself
// still changes at once, with the last piece. Keyed by token, not by path, so two
// exports saved under one name never mix their pieces.
class WritePieces {
 public:
  explicit WritePieces(std::size_t maxGatheredBytes = kMaxGatheredBytes)
      : maxGathered_(maxGatheredBytes) {}

  // A fresh token for a write to `path`, known to the caller as the file
  // `target` (its canonical form). Tokens issued earlier for the same target are
  // retired with their pieces: the user's newest answer is the one that counts.
  [[nodiscard]] std::string issue(const std::string& path, const std::string& target);

  enum class Refusal {
    kUnknownToken,  // never issued, retired, or its file already written
    kOutOfOrder,    // the piece does not start where the gathered bytes end
    kTooLarge,      // the pieces held would pass the bound
  };
  // A piece starting at byte `offset` of the file. Any refusal retires the
  // token and drops what it gathered.
  [[nodiscard]] std::optional<Refusal> add(const std::string& token, std::uint64_t offset,
                                           std::string_view bytes);

  // The last piece: the whole file and the path it was issued for, or the
  // refusal (an incomplete file is out of order). The token is retired either way.
  struct Whole {
    std::string path;
    std::string bytes;
  };
  [[nodiscard]] std::variant<Whole, Refusal> finish(const std::string& token, std::uint64_t offset,
                                                    std::string_view bytes);

  // Retires `token` and drops its pieces (a spoilt piece spoils the file).
  void retire(const std::string& token);

  // The path `token` was issued for; nothing when it is not open.
  [[nodiscard]] std::optional<std::string> pathOf(const std::string& token) const;
  [[nodiscard]] std::size_t gatheredBytes() const { return gatheredTotal_; }

 private:
  struct Open {
    std::string path;
    std::string target;
    std::string gathered;
  };
  std::optional<Refusal> check(const std::string& token, std::uint64_t offset, std::size_t size);

  std::size_t maxGathered_;
  std::size_t gatheredTotal_ = 0;
  std::uint64_t issued_ = 0;
  std::map<std::string, Open, std::less<>> open_;
};

}  // namespace skvo::core
