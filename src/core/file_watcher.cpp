#include "core/file_watcher.h"

#include <sys/stat.h>

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/bridge_contract.h"
#include "core/file_times.h"

namespace skvo::core {

namespace {

// What one poll reads of the file, following symbolic links.
struct Reading {
  std::uint64_t modified = 0;  // milliseconds since the Unix epoch
  std::uint64_t size = 0;
};

// Nothing when the file cannot be examined or its time lies before the epoch.
std::optional<Reading> readingAt(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  const auto modified = modifiedMillis(info);
  if (!modified) return std::nullopt;
  return Reading{*modified, static_cast<std::uint64_t>(info.st_size)};
}

// What the watcher last saw of its file.
struct Seen {
  bool hasBaseline = false;
  Reading baseline;
  // Set when a file with a baseline vanished: its return is a change too, or a
  // document deleted and written again would stay stale in the window.
  bool vanished = false;
  // Set when the last poll found a change: the file may have been read in the
  // middle of a write. The kernel stamps times with a coarse clock, so the rest
  // of that write can keep the same time; only its size then tells that the
  // file the page read was not the final one.
  bool unsettled = false;
};

// Whether this reading is a change worth reporting; it becomes the new baseline.
// The first readable time only sets a baseline, and a file whose time stays put
// is unchanged (a tool may restore the time on purpose) unless it was changing
// at the poll before.
bool changed(Seen& seen, const std::optional<Reading>& reading) {
  if (reading) {
    bool moved = seen.vanished;
    if (seen.hasBaseline) {
      moved = reading->modified != seen.baseline.modified ||
              (seen.unsettled && reading->size != seen.baseline.size);
    }
    seen = {true, *reading, false, moved};
    return moved;
  }
  if (!seen.hasBaseline) return false;
  seen = {false, {}, true, false};
  return true;
}

void pollLoop(WatchGen& gen, std::uint64_t generation, const std::shared_ptr<EventSink>& sink,
              const std::string& path, const WatchTiming& timing, Seen seen) {
  const std::string payload = jsonString(path);
  auto lastEvent = std::chrono::steady_clock::now() - timing.initialLastEventAge;
  // Checking before the sleep lets a retired thread finish the poll it began.
  while (gen.load(std::memory_order_acquire) == generation) {
    std::this_thread::sleep_for(timing.pollPeriod);
    if (changed(seen, readingAt(path))) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastEvent >= timing.minEventGap) {
        try {
          sink->emit(std::string(names::kFileChangedEvent), payload);
        } catch (...) {
          // The page re-reads on the next change; a lost event is not fatal.
        }
        lastEvent = now;
      }
    }
    if (timing.afterPoll) timing.afterPoll();
  }
}

}  // namespace

Outcome<Unit> watchFile(WatchGen& gen, std::shared_ptr<EventSink> sink, std::string path,
                        WatchTiming timing) {
  const std::uint64_t generation = gen.fetch_add(1, std::memory_order_acq_rel) + 1;
  // The baseline is the file as the watch begins, read before the caller goes on: a change
  // made before the first poll would otherwise become the baseline and go unreported.
  Seen seen;
  (void)changed(seen, readingAt(path));
  try {
    std::thread([&gen, generation, sink = std::move(sink), path = std::move(path),
                 timing = std::move(timing), seen]() {
      pollLoop(gen, generation, sink, path, timing, seen);
    }).detach();
  } catch (const std::system_error& error) {
    return Outcome<Unit>::failure("无法启动文件监视: " + error.code().message());
  }
  return Outcome<Unit>::success(Unit{});
}

}  // namespace skvo::core
