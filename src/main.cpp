#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "core/app_config.h"
#include "core/config_loader.h"
#include "core/embedded_assets.h"
#include "core/host_state.h"
#include "core/launch_args.h"
#include "shell/window_shell.h"

int main(int argc, char** argv) {
  using namespace skvo;
  // A file size limit (`ulimit -f`) ends a process that writes past it unless this signal
  // is ignored; ignored, the write fails with EFBIG, and an export is refused with the
  // error instead of taking the reader's window with it.
  std::signal(SIGXFSZ, SIG_IGN);
  // Arguments are logged and filtered before anything of the window shell exists.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Document paths become absolute against the folder the program starts in;
  // without one (it was removed) they stay as given.
  std::error_code noFolder;
  const std::string workingDirectory = std::filesystem::current_path(noFolder).string();
  // The host state lives until the process ends, never destroyed: detached
  // watcher threads keep reading its generation counter until they notice
  // they were retired, which may be after main returns.
  core::HostState& state =
      *new core::HostState(core::collectLaunchPaths(arguments, workingDirectory, std::cerr));

  const auto load = core::loadConfigOnLargeStack(
      [] { return core::parseAppConfig(core::compiledAppConfig(), core::pageScriptHashes()); });
  if (load.failure == core::ConfigLoadFailure::ThreadUnavailable) {
    std::cerr << "[SKVO] fatal: unable to create a thread with an 8 MiB stack\n";
    return 101;
  }
  if (!load.config) {
    std::cerr << ("[SKVO] the generated configuration context failed during creation: " +
                  load.detail + "\n");
    return 101;
  }

  const auto shell = shell::createWindowShell(*load.config, state);
  return shell->run(argc, argv);
}
