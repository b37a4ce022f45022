#pragma once

#include <string>
#include <vector>

#include "core/file_watcher.h"
#include "core/open_requests.h"
#include "core/page_restore.h"

namespace skvo::core {

// The host's only shared state. Member order is construction order: the watch
// generation exists before the queue, and both live until the process ends.
struct HostState {
  explicit HostState(std::vector<std::string> launchPaths)
      : watchGen(0), pendingOpen(std::move(launchPaths)) {}
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  WatchGen watchGen;
  PendingOpen pendingOpen;
  // What the page shows, for bringing it back after its web process ended (main thread only).
  PageKeeper pageKeeper;
};

}  // namespace skvo::core
