#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/host_ports.h"
#include "core/outcome.h"

namespace skvo::core {

// The generation of the one watch in force; every newer watchFile retires the
// older watcher threads.
using WatchGen = std::atomic<std::uint64_t>;

struct WatchTiming {
  std::chrono::milliseconds pollPeriod{500};
  // Changes closer together than this after an event are folded into it.
  std::chrono::milliseconds minEventGap{300};
  // How long ago the "last event" is taken to be at start, so that the first
  // change is always reported.
  std::chrono::milliseconds initialLastEventAge{10000};
  // Called on the watcher thread after every poll, once that poll's event (if
  // any) is emitted, so that a caller can wait for polls rather than for time.
  std::function<void()> afterPoll;
};

// Starts a detached thread that polls the modification time of `path` and
// emits "file-changed" (payload: `path` as a JSON string) when it moves, when the
// file stops being readable and when a file that vanished is readable again. The
// first reading only sets a baseline, so a path that does not exist yet is
// reported first when it changes after appearing. `gen` must outlive every
// watcher thread; it is host state that lives as long as the process.
// Fails only when the thread cannot be started.
[[nodiscard]] Outcome<Unit> watchFile(WatchGen& gen, std::shared_ptr<EventSink> sink,
                                      std::string path, WatchTiming timing = {});

}  // namespace skvo::core
