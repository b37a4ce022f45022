// A suggested download name becomes one visible file name that a Linux file
// system takes, and its numbered copies keep to the same rules.

#include <string>

#include "core/download_names.h"
#include "fuzz_check.h"

namespace {

using skvo::fuzz::require;

void requireSafe(const std::string& name) {
  require(!name.empty() && name.size() <= 255, "a name of 1 to 255 bytes");
  require(name.front() != '.', "no hidden name, no . or ..");
  require(name.back() != ' ' && name.back() != '\t', "no trailing blank");
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    require(c != '/' && byte >= 0x20 && byte != 0x7F, "no separator or control character");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = skvo::core::safeDownloadName(skvo::fuzz::bytesOf(data, size));
  requireSafe(name);
  require(skvo::core::safeDownloadName(name) == name, "a safe name stays as it is");
  // The name itself is taken, so the answer is its first numbered copy.
  const auto copy = skvo::core::uniqueDownloadName(
      name, [&](const std::string& candidate) { return candidate == name; });
  require(copy.has_value() && *copy != name, "a taken name gets a numbered copy");
  require(!copy->empty() && copy->size() <= 255 && copy->front() != '.',
          "a copy's name fits and is visible");
  return 0;
}
