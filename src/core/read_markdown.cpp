#include "core/read_markdown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <variant>

#include "core/charset/charset.h"
#include "core/file_reading.h"
#include "core/path_names.h"
#include "core/text_utils.h"
#include "core/wire_records.h"

namespace skvo::core {

namespace {

bool startsWithBytes(const std::string& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

}  // namespace

// The decode rules, in order; the first that applies wins.
DecodedDocument decodeDocument(std::string bytes) {
  if (startsWithBytes(bytes, "\xEF\xBB\xBF")) {
    return {decodeText(std::move(bytes), 3, TextEncoding::kUtf8).text, "UTF-8"};
  }
  if (startsWithBytes(bytes, "\xFF\xFE")) {
    return {decodeText(std::string_view(bytes).substr(2), TextEncoding::kUtf16Le).text, "UTF-16LE"};
  }
  if (startsWithBytes(bytes, "\xFE\xFF")) {
    return {decodeText(std::string_view(bytes).substr(2), TextEncoding::kUtf16Be).text, "UTF-16BE"};
  }
  if (validUtf8PrefixLength(bytes) == bytes.size()) return {std::move(bytes), "UTF-8"};
  DecodedText decoded = decodeText(std::string_view(bytes), TextEncoding::kGb18030);
  std::string label = "GB18030(" + std::string(encodingName(decoded.encoding)) + ")";
  return {std::move(decoded.text), std::move(label)};
}

namespace {

// Replaces the content of the open trace file. The trace tells which document the user
// opened, and /tmp is shared, so: a symbolic link at `tracePath` is never followed (neither
// the link nor its target is written); only a regular file owned by the effective user is
// written (not a FIFO or device, whose open could block or misbehave, and not another user's
// file, which that user could read); and the file is left with mode 0600. Every failure is
// silent.
void writeTraceFile(const std::string& tracePath, const std::string& text) {
  int fd;
  do {
    fd = ::open(tracePath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                S_IRUSR | S_IWUSR);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  const FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return;
  if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR) && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    return;
  }
  if (::ftruncate(fd, 0) != 0) return;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return;
    }
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace

Outcome<MarkdownFile> readMarkdown(const std::string& path, const std::string& traceFilePath,
                                   std::size_t maxAnswerBytes) {
  auto read = readWholeFile(path, kMaxDocumentBytes);
  if (const auto* failed = std::get_if<ReadError>(&read)) {
    return Outcome<MarkdownFile>::failure("无法读取文件: " + osErrorText(failed->errorNumber));
  }

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return Outcome<MarkdownFile>::failure("无法读取元信息: " + osErrorText(errno));
  }

  auto [content, encoding] = decodeDocument(std::move(std::get<std::string>(read)));
  // Refused before anything is written or sent. Text short enough to stay within the bound
  // even at six bytes a character is not measured.
  if (content.size() > maxAnswerBytes / 6 && jsonTextSize(content) > maxAnswerBytes) {
    return Outcome<MarkdownFile>::failure(
        "无法读取文件: the text would pass " +
        std::to_string(maxAnswerBytes / (std::size_t{1024} * 1024)) +
        " MiB once written for the page (control characters take six bytes each)");
  }
  writeTraceFile(traceFilePath, path + "|" + encoding);

  MarkdownFile file;
  file.path = path;
  file.name = pathFileName(path);
  file.dir = pathParent(path);
  file.content = std::move(content);
  file.encoding = std::move(encoding);
  file.size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  file.modifiedAt = info.st_mtime > 0 ? static_cast<uint64_t>(info.st_mtime) : 0;
  return Outcome<MarkdownFile>::success(std::move(file));
}

}  // namespace skvo::core
