#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace skvo::core {

// The most bytes held for unfinished binary writes, all of them together. The
// whole file has to be in memory for its one-step replace anyway; the largest
// export measured (a PDF of a long document) is about 234 MB, so twice that
// leaves room for any real export while a page that abandons writes, or sends
// pieces without end, cannot grow the host past it.
inline constexpr std::size_t kMaxGatheredBytes = std::size_t{512} * 1024 * 1024;

// How long a write may wait for its next piece before it counts as abandoned
// and its bytes are freed. The page sends its pieces one after another as fast
// as it can encode them (a second or so each on a loaded machine); minutes of
// silence mean a page that will never finish, and its bytes would otherwise
// count against kMaxGatheredBytes until the same file is chosen again.
inline constexpr std::chrono::minutes kWriteIdleLimit{10};

// Binary files written in pieces, each under the write token handed out with
// one answer of the save dialog, until the last piece arrives. The page sends a
// long export (a PDF of hundreds of MB) this way: as one base64 message it held
// the window for many seconds while it was copied and parsed. The file itself
// still changes at once, with the last piece. Keyed by token, not by path, so two
// exports saved under one name never mix their pieces.
class WritePieces {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit WritePieces(std::size_t maxGatheredBytes = kMaxGatheredBytes,
                       std::chrono::steady_clock::duration idleLimit = kWriteIdleLimit,
                       Clock clock = &std::chrono::steady_clock::now)
      : maxGathered_(maxGatheredBytes), idleLimit_(idleLimit), clock_(std::move(clock)) {}

  // A fresh token for a write to `path`, known to the caller as the file
  // `target` (its canonical form). Tokens issued earlier for the same target are
  // ended with their pieces: the user's newest answer is the one that counts.
  [[nodiscard]] std::string issue(const std::string& path, const std::string& target);

  // Why a piece is refused. The first three say what is wrong with the piece
  // itself; the others, for a token that is no longer open, how its write ended.
  enum class Refusal {
    kUnknownToken,  // never issued (or ended too long ago to be remembered)
    kOutOfOrder,    // the piece does not start where the gathered bytes end
    kTooLarge,      // the pieces held would pass the bound
    kFinished,      // its last piece came already: one token, one file
    kSpoilt,        // an earlier piece was refused, and with it the whole file
    kReplaced,      // the same file was chosen again in a newer save dialog
    kAbandoned,     // no piece came within the idle limit
    kPageGone,      // the page that began it went away (reloaded or ended)
  };
  // A piece starting at byte `offset` of the file. Any refusal ends the token
  // and drops what it gathered.
  [[nodiscard]] std::optional<Refusal> add(const std::string& token, std::uint64_t offset,
                                           std::string_view bytes);

  // The last piece: the whole file and the path it was issued for, or the
  // refusal (an incomplete file is out of order). The token ends either way.
  struct Whole {
    std::string path;
    std::string bytes;
  };
  [[nodiscard]] std::variant<Whole, Refusal> finish(const std::string& token, std::uint64_t offset,
                                                    std::string_view bytes);

  // Ends `token` and drops its pieces, remembering `why` for its later pieces.
  void retire(const std::string& token, Refusal why = Refusal::kSpoilt);
  // Ends every open token: the page that sent them is gone.
  void retireAll(Refusal why = Refusal::kPageGone);

  [[nodiscard]] bool isOpen(const std::string& token) const;
  // The path `token` was issued for, while it is open or remembered as ended.
  [[nodiscard]] std::optional<std::string> pathOf(const std::string& token) const;
  [[nodiscard]] std::size_t gatheredBytes() const { return gatheredTotal_; }

 private:
  struct Open {
    std::string path;
    std::string target;
    std::string gathered;
    std::chrono::steady_clock::time_point lastPiece;
  };
  struct Ended {
    std::string token;
    std::string path;
    Refusal why;
  };
  // How many ended tokens are remembered, to tell a late piece what happened.
  static constexpr std::size_t kRememberedEndings = 64;

  std::optional<Refusal> check(const std::string& token, std::uint64_t offset, std::size_t size);
  void end(std::map<std::string, Open, std::less<>>::iterator open, Refusal why);
  void endIdle();

  std::size_t maxGathered_;
  std::chrono::steady_clock::duration idleLimit_;
  Clock clock_;
  std::size_t gatheredTotal_ = 0;
  std::uint64_t issued_ = 0;
  std::map<std::string, Open, std::less<>> open_;
  std::deque<Ended> ended_;
};

}  // namespace skvo::core
