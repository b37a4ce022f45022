// The command line and the hand-over of a second start: the input is a working
// folder and arguments, separated by NUL bytes. Every argument is logged as
// received, every Markdown path is kept and made absolute without "." and with
// ".." only where the kernel could not walk the folder either, and every log
// line of an open request stays one line.

#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/host_ports.h"
#include "core/launch_args.h"
#include "core/open_requests.h"
#include "fuzz_check.h"

namespace {

using skvo::fuzz::require;

// Counts events and ignores their names and payloads, so the hand-over check can compare
// announcements with the number of Markdown arguments.
class CountingSink final : public skvo::core::EventSink {
 public:
  void emit(const std::string&, const std::string&) override { ++events; }
  std::size_t events = 0;
};

// Checks a kept path lexically, then on disk only for its last "..": for "/x/../y" the loop ends
// with lastClimb at 5, and stat of "/x/.." has to fail, which holds when /x cannot be walked.
void requireResolved(const std::string& path) {
  require(path.starts_with('/'), "a kept path is absolute");
  require(path == "/" || !path.ends_with('/'), "a kept path has no trailing slash");
  require(path.find("//") == std::string::npos, "a kept path has no empty component");
  std::size_t start = 1;
  std::size_t lastClimb = 0;
  // Starts past the leading slash, so each part is the text between two slashes or up to the end.
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = std::string_view(path).substr(start, end - start);
    require(part != ".", "a kept path has no .");
    if (part == "..") lastClimb = end;
    start = end + 1;
  }
  if (lastClimb != 0) {
    struct stat info {};
    require(::stat(path.substr(0, lastClimb).c_str(), &info) != 0,
            "a .. is kept only where the folder before it cannot be walked");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = skvo::fuzz::bytesOf(data, size);
  std::vector<std::string> fields;
  std::size_t start = 0;
  // The test is <= so a trailing NUL, or an empty input, still yields a last empty field; fields
  // is therefore never empty and front() below is defined. Input a, NUL, b gives the folder "a"
  // and the single argument "b".
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    fields.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::string folder = fields.front();
  const std::vector<std::string> arguments(fields.begin() + 1, fields.end());
  // The number of Markdown arguments is the expected count for every check that follows.
  const auto markdown = static_cast<std::size_t>(std::count_if(
      arguments.begin(), arguments.end(),
      [](const std::string& argument) { return skvo::core::isMarkdownPath(argument); }));

  std::ostringstream log;
  const std::vector<std::string> paths = skvo::core::collectLaunchPaths(arguments, folder, log);
  std::string expectedLog;
  for (const auto& argument : arguments) expectedLog += "[SKVO] CLI arg: " + argument + "\n";
  require(log.str() == expectedLog, "every argument is logged exactly as received");
  require(paths.size() == markdown, "every Markdown argument is kept, nothing else");
  // Pairs the kept paths with the Markdown arguments by order, so this relies on
  // collectLaunchPaths keeping that order.
  for (std::size_t i = 0, kept = 0; i < arguments.size(); ++i) {
    if (!skvo::core::isMarkdownPath(arguments[i])) continue;
    const std::string& path = paths[kept++];
    // Either side being absolute means the result must be resolved; with both relative the path
    // must come back untouched.
    if (folder.starts_with('/') || arguments[i].starts_with('/')) {
      requireResolved(path);
    } else {
      require(path == arguments[i], "without an absolute folder a relative path stays as given");
    }
  }

  CountingSink sink;
  skvo::core::PendingOpen queue;
  std::ostringstream handOver;
  skvo::core::handleHandedOverPaths(arguments, folder, sink, &queue, handOver);
  require(sink.events == markdown && queue.drain().size() == markdown,
          "every handed-over Markdown path is announced and queued once");
  const std::string handOverLog = handOver.str();
  require(static_cast<std::size_t>(std::count(handOverLog.begin(), handOverLog.end(), '\n')) ==
              markdown,
          "one log line per handed-over path");

  std::ostringstream opened;
  // Given no queue, handleOpenUrls must still log one line for each argument, Markdown or not.
  skvo::core::handleOpenUrls(arguments, sink, nullptr, opened);
  const std::string openedLog = opened.str();
  require(static_cast<std::size_t>(std::count(openedLog.begin(), openedLog.end(), '\n')) ==
              arguments.size(),
          "one log line per opened URL");
  return 0;
}
