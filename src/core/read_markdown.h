#pragma once

// The body of the `read_markdown` command: read a document, choose its
// charset, decode it and gather its name, directory, size and modification time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "core/path_names.h"

namespace skvo::core {

// Result of `read_markdown`; the wire record has the keys path, name, dir, content,
// encoding, size, modified_at in this order.
struct MarkdownFile {
  std::string path;         // the requested path, exactly as given
  std::string name;         // last component of the path; empty when it has none
  std::string dir;          // the path without its last component; empty when it has none
  std::string content;      // the decoded text (UTF-8), without a byte-order mark
  std::string encoding;     // "UTF-8", "UTF-16LE", "UTF-16BE" or "GB18030(gb18030)"
  uint64_t size = 0;        // file length in bytes, from the metadata taken after the read
  uint64_t modifiedAt = 0;  // whole seconds since the Unix epoch; 0 if unknown or before it
};

inline constexpr const char* kDefaultTraceFilePath = "/tmp/skvo-opened.txt";

// The largest document read. The host holds a document several times over while
// it answers (the bytes, the decoded text, the JSON answer) and the web view
// once more as a script string, so a file past this would cost gigabytes and
// still be far beyond what the page can lay out; every plausible generated
// report stays well below it. A larger file fails like an unreadable one.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{256} * 1024 * 1024;

// The largest answer `read_markdown` sends. Written as JSON, a control character
// takes six bytes, so a document of control characters well within
// kMaxDocumentBytes would grow to gigabytes on its way to the page (and again in
// the web view). Twice the document bound lets every document of ordinary text
// through, even one of nothing but line ends or quotes.
inline constexpr std::size_t kMaxAnswerBytes = 2 * kMaxDocumentBytes;

// A document's bytes decoded by the rules below, and the encoding label they chose.
struct DecodedDocument {
  std::string text;
  std::string encoding;
};
[[nodiscard]] DecodedDocument decodeDocument(std::string bytes);

// Reads the whole regular file at `path` (following symbolic links; a FIFO,
// socket or device is refused unread) and decodes it:
//   EF BB BF ...   -> the rest through the Encoding Standard's decode for UTF-8,    "UTF-8"
//   FF FE ...      -> the rest through decode for UTF-16LE,                         "UTF-16LE"
//   FE FF ...      -> the rest through decode for UTF-16BE,                         "UTF-16BE"
//   valid UTF-8    -> the bytes unchanged (no copy, no conversion),                 "UTF-8"
//   anything else  -> decode for gb18030,                                   "GB18030(gb18030)"
// The decode algorithm sniffs a byte-order mark once more; the label stays the same.
// Errors: "无法读取文件: {detail}" when the file cannot be read (a directory, anything else that
// is not a regular file, a file of more than kMaxDocumentBytes, and a path with a NUL byte,
// which names no file),
// "无法读取元信息: {detail}" when its metadata cannot be obtained after the read; {detail} is
// osErrorText(errno). A text whose answer would pass `maxAnswerBytes` fails as unreadable too,
// with a detail saying so. On success, replaces the content of `traceFilePath` with
// "{path}|{encoding}" (no line end); that write never follows a symbolic link, only goes to a
// regular file owned by the effective user, leaves the file with mode 0600, and is silent when
// it fails. Nothing is written on failure.
Outcome<MarkdownFile> readMarkdown(const std::string& path,
                                   const std::string& traceFilePath = kDefaultTraceFilePath,
                                   std::size_t maxAnswerBytes = kMaxAnswerBytes);

}  // namespace skvo::core
