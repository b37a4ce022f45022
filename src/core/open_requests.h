#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_ports.h"

namespace skvo::core {

// Turns an open request's URL into a document path. Only "file://" URLs are
// decoded; anything else is taken as the path unchanged, and the page's read
// of it reports the failure later.
[[nodiscard]] std::string pathFromUrl(std::string_view url);

// Quotes a text for a single diagnostic line: double quotes around it,
// backslash before '"' and '\', \n \t \r for those controls, \u{..} (hex code
// point) for every other control character, and \x.. for each byte that is
// not part of valid UTF-8.
[[nodiscard]] std::string quoteForLog(std::string_view text);

// Document paths waiting for the page: the launch paths, then every opened
// path, until the page takes them all at once.
class PendingOpen {
 public:
  explicit PendingOpen(std::vector<std::string> launchPaths = {});

  void append(std::string path);
  // Answers every queued path, oldest first, and leaves the queue empty.
  [[nodiscard]] std::vector<std::string> drain();

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// For every URL in order: log "[SKVO] Open: {url} → {path}", emit "open-file",
// then queue the path (when a queue is given). The event always precedes the
// queueing, so a page that sees the event can rely on the queue too.
void handleOpenUrls(const std::vector<std::string>& urls, EventSink& sink, PendingOpen* queue,
                    std::ostream& log);

// The arguments of a second start of the program, handed over with the folder
// it was started in, take the same road: each Markdown path among them (see
// isMarkdownPath) is made absolute against `workingDirectory`, and the log
// line shows the argument as received in place of the URL.
void handleHandedOverPaths(const std::vector<std::string>& arguments,
                           std::string_view workingDirectory, EventSink& sink, PendingOpen* queue,
                           std::ostream& log);

}  // namespace skvo::core
