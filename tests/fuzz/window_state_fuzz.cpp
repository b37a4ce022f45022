// The window-state file's text: parsing never throws, and what it reads is
// written back and read again unchanged.

#include <string>

#include "core/window_state.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skvo::fuzz::require;
  skvo::core::WindowState defaults;
  defaults.width = 960;
  defaults.height = 680;
  const auto states = skvo::core::parseWindowStates(skvo::fuzz::bytesOf(data, size), defaults);
  const std::string written = skvo::core::serializeWindowStates(states);
  const auto reread = skvo::core::parseWindowStates(written, defaults);
  require(reread == states, "what is written reads back the same");
  require(skvo::core::serializeWindowStates(reread) == written, "writing again changes nothing");
  for (const auto& [label, state] : states) {
    require(skvo::core::windowStateFor(states, label, defaults) == state,
            "a record is found by its label");
  }
  return 0;
}
