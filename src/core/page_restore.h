#pragma once

// What the page had on screen, kept by the host so that a page whose web
// process ended (a crash, the memory limit, a kill) can be loaded again and
// put back as it was: the dead page cannot be asked. The page tells the host a
// small record on every change; the shell reports the end of the process; the
// new page asks once what to restore and how.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace skvo::core {

// The most pasted text kept for a restart; a longer paste is not kept (it is
// the reader's own text, still in the clipboard or wherever it came from).
inline constexpr std::size_t kMaxKeptPasteBytes = std::size_t{4} * 1024 * 1024;
// Two ends of the page with the same content closer together than this count
// as that content ending the page again.
inline constexpr std::chrono::seconds kRepeatedEndWindow{60};

// What the page showed, as it told the host.
struct PageRecord {
  enum class Kind { kHome, kDocument, kPasted };
  Kind kind = Kind::kHome;
  std::string path;               // the document's path, as the page opened it
  std::string text;               // the pasted text
  std::string view = "rendered";  // "rendered", "source" or "split"
  // The reader's place: the heading at the top of the view and its distance
  // from the top, or the scroll offset when no heading is there.
  std::optional<std::string> anchorId;
  double anchorOffset = 0;
  double offset = 0;
};

// The record in a page call's `record` argument, or the error text naming what
// is wrong with it.
struct ParsedRecord {
  std::optional<PageRecord> record;
  std::string error;
};
[[nodiscard]] ParsedRecord parsePageRecord(const nlohmann::json& value);
[[nodiscard]] std::string pageRecordJson(const PageRecord& record);

// Why the web process ended, as far as the engine tells.
enum class PageEnd { kCrashed, kMemoryLimit, kTerminated };

// How the new page comes back: as it was; with the document's source instead
// of its rendering (it ended the page twice in a short time); or on the home
// screen (three times).
enum class Comeback { kRestore, kSource, kHome };

struct PageRestart {
  PageEnd reason;
  Comeback comeback;
};

// Holds the page's latest record and counts the ends of the page per content.
// Lives on the shell's main thread.
class PageKeeper {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit PageKeeper(Clock now = [] { return std::chrono::steady_clock::now(); });

  // The page's latest record; an unusable record (or pasted text beyond the
  // bound) is answered with its error text and leaves the home screen as what
  // a restart brings back, never an older record.
  [[nodiscard]] std::optional<std::string> keep(const nlohmann::json& record);
  // The web process ended: decides how the next page comes back.
  PageRestart pageEnded(PageEnd reason);
  // What the starting page should do, as JSON: null on an ordinary start;
  // after an end, {"reason":…,"comeback":…,"record":{…}}, once; the record is
  // what the page showed when it ended.
  [[nodiscard]] std::string takeRestart();

  [[nodiscard]] const PageRecord& record() const { return record_; }

 private:
  Clock now_;
  PageRecord record_;
  struct Pending {
    PageRestart restart;
    PageRecord record;
  };
  std::optional<Pending> pending_;
  // The content that ended the page last, when, and how often in a row.
  std::string lastEndedKey_;
  std::chrono::steady_clock::time_point lastEnd_{};
  int endsInRow_ = 0;
};

}  // namespace skvo::core
