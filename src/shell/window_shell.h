#pragma once

#include <memory>

#include "core/app_config.h"
#include "core/host_state.h"

namespace skvo::shell {

// The platform window shell: owns the event loop, the one window with the
// system web view, the page scheme, the bridge and open requests. A backend
// per platform implements it; nothing platform-specific leaks through here.
class WindowShell {
 public:
  virtual ~WindowShell() = default;
  // Runs the event loop until the application exits; answers the exit status.
  virtual int run(int argc, char** argv) = 0;
};

[[nodiscard]] std::unique_ptr<WindowShell> createWindowShell(const core::AppConfig& config,
                                                             core::HostState& state);

}  // namespace skvo::shell
