/*
 * Keeps the last record of what the page showed and turns an end of the web process into a restart
 * answer that is handed out once. keep parses each record the page sends through parsePageRecord
 * and replaces the held record, falling back to the home record on any error. pageEnded counts
 * ends of the same content that follow each other within kRepeatedEndWindow and stores a pending
 * restart with the reason, the comeback and a copy of the record. takeRestart hands that pending
 * restart out once as JSON built with pageRecordJson, and answers null until the next end.
 */
#include "core/page_restore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "core/bridge_contract.h"

namespace skvo::core {

namespace {

// kHome breaks out of the switch to the return after it, so the function returns "home" even for a
// value outside the enumeration; reasonName and comebackName do the same for their last case.
std::string_view kindName(PageRecord::Kind kind) {
  switch (kind) {
    case PageRecord::Kind::kDocument:
      return "document";
    case PageRecord::Kind::kPasted:
      return "pasted";
    case PageRecord::Kind::kHome:
      break;
  }
  return "home";
}

std::string_view reasonName(PageEnd reason) {
  switch (reason) {
    case PageEnd::kMemoryLimit:
      return "memory";
    case PageEnd::kTerminated:
      return "killed";
    case PageEnd::kCrashed:
      break;
  }
  return "crashed";
}

std::string_view comebackName(Comeback comeback) {
  switch (comeback) {
    case Comeback::kSource:
      return "source";
    case Comeback::kHome:
      return "home";
    case Comeback::kRestore:
      break;
  }
  return "restore";
}

// A finite number, or nothing.
std::optional<double> numberAt(const nlohmann::json& value, std::string_view key) {
  // A missing key counts as 0, so a record without offsets is accepted with offset 0. A key that
  // is present but not a number, or is NaN or infinite, refuses the whole record.
  const auto found = value.find(key);
  if (found == value.end()) return 0.0;
  if (!found->is_number()) return std::nullopt;
  const double number = found->get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// What identifies the content the page showed, for counting its ends; the
// home screen is no content and never counts.
std::string contentKey(const PageRecord& record) {
  switch (record.kind) {
    case PageRecord::Kind::kDocument:
      return "document:" + record.path;
    case PageRecord::Kind::kPasted:
      // Pasted text is keyed by std::hash of the text, so the stored key stays short whatever the
      // paste's size.
      return "pasted:" + std::to_string(std::hash<std::string>{}(record.text));
    case PageRecord::Kind::kHome:
      break;
  }
  // An empty key marks the home screen, and pageEnded never counts it as a repeat.
  return {};
}

}  // namespace

ParsedRecord parsePageRecord(const nlohmann::json& value) {
  if (!value.is_object()) return {std::nullopt, "the record is not an object"};
  PageRecord record;
  const auto kind = stringArgument(value, "kind");
  // Only "document", "pasted" and "home" are accepted; a home record needs no further field.
  if (kind == "document") {
    record.kind = PageRecord::Kind::kDocument;
    const auto path = stringArgument(value, "path");
    if (!path || path->empty()) return {std::nullopt, "a document record needs its path"};
    record.path = *path;
  } else if (kind == "pasted") {
    record.kind = PageRecord::Kind::kPasted;
    const auto text = stringArgument(value, "text");
    if (!text) return {std::nullopt, "a pasted record needs its text"};
    // The bound is measured in bytes, not characters. The message reports it in whole MiB, which
    // is 4 for kMaxKeptPasteBytes.
    if (text->size() > kMaxKeptPasteBytes) {
      return {std::nullopt, "pasted text larger than " +
                                std::to_string(kMaxKeptPasteBytes / (std::size_t{1024} * 1024)) +
                                " MiB is not kept for a restart"};
    }
    record.text = *text;
  } else if (kind != "home") {
    return {std::nullopt, "unknown record kind"};
  }
  // A view key that is present must be one of the three names; when it is absent, the record keeps
  // the default "rendered".
  if (value.contains("view")) {
    const auto view = stringArgument(value, "view");
    if (view != "rendered" && view != "source" && view != "split") {
      return {std::nullopt, "unknown view"};
    }
    record.view = *view;
  }
  // A null anchorId means no anchor, which is how pageRecordJson writes a missing one, so a record
  // still parses after a round trip through its own JSON.
  if (const auto anchor = value.find("anchorId"); anchor != value.end() && !anchor->is_null()) {
    if (!anchor->is_string()) return {std::nullopt, "anchorId is not a string"};
    record.anchorId = anchor->get<std::string>();
  }
  const auto anchorOffset = numberAt(value, "anchorOffset");
  const auto offset = numberAt(value, "offset");
  // Both offsets are read before either is checked, and a failure in either one refuses the
  // record.
  if (!anchorOffset || !offset) return {std::nullopt, "a place offset is not a number"};
  record.anchorOffset = *anchorOffset;
  record.offset = *offset;
  return {std::move(record), {}};
}

std::string pageRecordJson(const PageRecord& record) {
  nlohmann::ordered_json json;
  json["kind"] = kindName(record.kind);
  if (record.kind == PageRecord::Kind::kDocument) json["path"] = record.path;
  if (record.kind == PageRecord::Kind::kPasted) json["text"] = record.text;
  json["view"] = record.view;
  // A missing anchor is written as null rather than left out, so every output has the same keys in
  // the same order.
  json["anchorId"] = record.anchorId ? nlohmann::ordered_json(*record.anchorId) : nullptr;
  json["anchorOffset"] = record.anchorOffset;
  json["offset"] = record.offset;
  // With the replace handler, invalid UTF-8 in a path or text is replaced in the output, so dump
  // does not throw on it.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

PageKeeper::PageKeeper(Clock now) : now_(std::move(now)) {}

std::optional<std::string> PageKeeper::keep(const nlohmann::json& value) {
  ParsedRecord parsed = parsePageRecord(value);
  if (!parsed.record) {
    // A refused record resets the held one to the home screen, so a restart never brings back
    // content older than the page's last report.
    record_ = PageRecord{};
    return std::move(parsed.error);
  }
  record_ = std::move(*parsed.record);
  return std::nullopt;
}

PageRestart PageKeeper::pageEnded(PageEnd reason) {
  const auto now = now_();
  // The window is measured from the previous end, not the first one. Example with one document:
  // ends at 0 s, 50 s and 100 s count 1, 2, 3, because each gap is within 60 s. A home record has
  // an empty key and resets the count to 0, so it always comes back as kRestore.
  const std::string key = contentKey(record_);
  if (key.empty()) {
    endsInRow_ = 0;
  } else if (key == lastEndedKey_ && endsInRow_ > 0 && now - lastEnd_ <= kRepeatedEndWindow) {
    ++endsInRow_;
  } else {
    endsInRow_ = 1;
  }
  lastEndedKey_ = key;
  lastEnd_ = now;

  // A count of 1 restores the page as it was and a count of 2 shows the source; a count of 3 is
  // overridden just below.
  const Comeback comeback = endsInRow_ == 2 ? Comeback::kSource : Comeback::kRestore;
  // The pending record is a copy taken before the reset below, so takeRestart still reports what
  // the page showed even when the comeback is home.
  pending_ = Pending{{reason, comeback}, record_};
  if (endsInRow_ >= 3) {
    pending_->restart.comeback = Comeback::kHome;
    // The content is not shown again, so it cannot end the page again; whatever the reader
    // does next starts a new count.
    record_ = PageRecord{};
    endsInRow_ = 0;
    lastEndedKey_.clear();
  }
  return pending_->restart;
}

std::string PageKeeper::takeRestart() {
  if (!pending_) return "null";
  // exchange empties pending_ as it takes the value, so a second call before the next end answers
  // null.
  const Pending pending = *std::exchange(pending_, std::nullopt);
  return R"({"reason":)" + jsonString(reasonName(pending.restart.reason)) + R"(,"comeback":)" +
         jsonString(comebackName(pending.restart.comeback)) + R"(,"record":)" +
         pageRecordJson(pending.record) + "}";
}

}  // namespace skvo::core
