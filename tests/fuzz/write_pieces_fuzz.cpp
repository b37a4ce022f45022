// A file written in pieces: a run of add, finish and drop operations over a
// few paths gives what a plain model of each path's gathered bytes gives. The
// input is a list of operations: a byte (operation and path) and a length
// byte, then that many bytes of data.

#include <map>
#include <string>

#include "core/write_pieces.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skvo::fuzz::require;
  const std::string_view input = skvo::fuzz::bytesOf(data, size);
  skvo::core::WritePieces pieces;
  std::map<std::string, std::string> model;
  std::size_t at = 0;
  while (at + 2 <= input.size()) {
    const auto op = static_cast<unsigned char>(input[at]);
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(input[at + 1]), input.size() - at - 2);
    const std::string_view bytes = input.substr(at + 2, length);
    at += 2 + length;
    const std::string path = "/tmp/out-" + std::to_string((op >> 2) % 4);
    switch (op % 3) {
      case 0:
        pieces.add(path, bytes);
        model[path].append(bytes);
        break;
      case 1: {
        const std::string whole = model[path] + std::string(bytes);
        model.erase(path);
        require(pieces.finish(path, bytes) == whole, "the last piece gives all pieces in order");
        break;
      }
      default:
        pieces.drop(path);
        model.erase(path);
        break;
    }
  }
  for (const auto& [path, gathered] : model) {
    require(pieces.finish(path, "") == gathered, "what is gathered is kept until finished");
  }
  return 0;
}
