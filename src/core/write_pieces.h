#pragma once

#include <map>
#include <string>
#include <string_view>

namespace skvo::core {

// A file written in pieces, gathered by its target path until the last piece
// arrives. The page sends a long export (a PDF of hundreds of MB) this way: as
// one base64 message it held the window for many seconds while it was copied
// and parsed. The file itself still changes at once, with the last piece.
class WritePieces {
 public:
  // Adds `bytes` after what `path` has gathered so far.
  void add(const std::string& path, std::string_view bytes);
  // What `path` gathered followed by `bytes`; `path` then holds nothing.
  [[nodiscard]] std::string finish(const std::string& path, std::string_view bytes);
  // Forgets what `path` gathered (a failed piece spoils the file).
  void drop(const std::string& path);

 private:
  std::map<std::string, std::string, std::less<>> gathered_;
};

}  // namespace skvo::core
