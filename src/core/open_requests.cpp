/*
 * Turns open requests into document paths and announces each one. A request comes either as a URL
 * or as an argument of a second start. Each path is logged, sent to the page as the open-file
 * event, and then appended to PendingOpen, the mutex-guarded queue the page drains through
 * takePendingOpen. quoteForLog keeps any bytes, valid or not, on a single readable log line.
 */
#include "core/open_requests.h"

#include <cstdio>
#include <utility>

#include "core/absolute_path.h"
#include "core/bridge_contract.h"
#include "core/launch_args.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {

constexpr std::string_view kFileScheme = "file://";

// Takes one complete character as measured by utf8CharacterLength. The lead mask 0xFF >> (length +
// 1) keeps 5, 4 or 3 payload bits; for "é" (C3 A9) this gives (0x03 << 6) | 0x29 = 0xE9.
char32_t decodeUtf8(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  char32_t value = lead & (0xFF >> (sequence.size() + 1));
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    value = value << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return value;
}

void appendHex(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

void announce(std::string_view shown, const std::string& path, EventSink& sink, PendingOpen* queue,
              std::ostream& log) {
  log << ("[SKVO] Open: " + quoteForLog(shown) + " \u2192 " + quoteForLog(path) + "\n");
  log.flush();
  // A path that is not UTF-8 cannot travel as JSON text; the page then gets a
  // path that fails to read instead of the host throwing out of its main loop.
  const std::string payload = jsonString(path);
  // An exception from emit is swallowed, so the path still reaches the queue and the loop goes on
  // to the next request.
  try {
    sink.emit(std::string(names::kOpenFileEvent), payload);
  } catch (...) {
    // The queue below is the fallback for an event that did not arrive.
  }
  // Without a queue, the event is the only delivery.
  if (queue != nullptr) queue->append(path);
}

}  // namespace

std::string pathFromUrl(std::string_view url) {
  if (!startsWith(url, kFileScheme)) return std::string(url);
  std::string_view rest = url;
  while (startsWith(rest, kFileScheme)) rest.remove_prefix(kFileScheme.size());
  std::string decoded = percentDecode(rest);
  // When percent-decoding yields bytes that are not UTF-8, such as a lone %FF, the still-encoded
  // text is answered instead, so the path stays valid JSON text.
  if (isValidUtf8(decoded)) return decoded;
  return std::string(rest);
}

std::string quoteForLog(std::string_view text) {
  std::string out = "\"";
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = utf8CharacterLength(text.substr(at));
    // A byte that does not start a valid character is shown as \xHH, and the scan moves on by one
    // byte to resynchronise.
    if (length == 0) {
      appendHex(out, "\\x%02X", static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    const std::string_view sequence = text.substr(at, length);
    const char32_t codePoint = decodeUtf8(sequence);
    at += length;
    switch (codePoint) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\r':
        out += "\\r";
        break;
      default:
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
          appendHex(out, "\\u{%x}", static_cast<unsigned>(codePoint));
        } else {
          out += sequence;
        }
    }
  }
  out += '"';
  return out;
}

PendingOpen::PendingOpen(std::vector<std::string> launchPaths) : paths_(std::move(launchPaths)) {}

void PendingOpen::append(std::string path) {
  // append and drain both hold the mutex, so a path appended during a drain lands in either this
  // drain or the next.
  const std::lock_guard lock(mutex_);
  paths_.push_back(std::move(path));
}

std::vector<std::string> PendingOpen::drain() {
  std::vector<std::string> taken;
  {
    const std::lock_guard lock(mutex_);
    // Swapping under the lock leaves the queue empty and hands out the paths without copying them.
    taken.swap(paths_);
  }
  return taken;
}

void handleOpenUrls(const std::vector<std::string>& urls, EventSink& sink, PendingOpen* queue,
                    std::ostream& log) {
  // The log line shows the URL as received next to the path derived from it.
  for (const std::string& url : urls) announce(url, pathFromUrl(url), sink, queue, log);
}

void handleHandedOverPaths(const std::vector<std::string>& arguments,
                           std::string_view workingDirectory, EventSink& sink, PendingOpen* queue,
                           std::ostream& log) {
  for (const std::string& argument : arguments) {
    // Unlike collectLaunchPaths, arguments that are not Markdown are skipped without being logged.
    if (!isMarkdownPath(argument)) continue;
    announce(argument, absolutePath(argument, workingDirectory), sink, queue, log);
  }
}

}  // namespace skvo::core
