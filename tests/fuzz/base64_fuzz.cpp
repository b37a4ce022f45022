// Base64 both ways: any bytes survive a round trip, and text the strict
// decoder accepts is canonical, so encoding it again gives the same text.

#include <string>

#include "core/base64.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skvo::fuzz::require;
  const std::string_view input = skvo::fuzz::bytesOf(data, size);
  const std::string encoded = skvo::core::base64Encode(input);
  require(encoded.size() % 4 == 0, "encoded text comes in groups of four");
  const auto decoded = skvo::core::base64Decode(encoded);
  require(decoded && *decoded == input, "bytes survive a round trip");

  if (const auto bytes = skvo::core::base64Decode(input)) {
    std::string padded(input);
    while (padded.size() % 4 != 0) padded += '=';
    require(skvo::core::base64Encode(*bytes) == padded, "accepted text is canonical");
  }
  return 0;
}
