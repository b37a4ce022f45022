#include "core/read_markdown.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "core/charset/charset.h"
#include "core/charset/memory_hint.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {

// Closes a file descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

// Reads the whole file at `path`, following symbolic links. Answers the bytes, or sets
// `error` to the errno of the failure (a directory fails with EISDIR on its first read).
std::optional<std::string> readWholeFile(const std::string& path, int& error) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  const FileDescriptor file(fd);
  // The length from fstat sizes the buffer; one spare byte lets the read that meets the end
  // of the file see it without growing the buffer. A file that grows meanwhile is read to its
  // new end; files that report no length (procfs and the like) grow the buffer as they go.
  std::size_t capacity = std::size_t{64} * 1024;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  std::string bytes;
  bytes.reserve(capacity);
  charset_detail::adviseHugePages(bytes.data(), capacity);
  bytes.resize(capacity);
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return std::nullopt;
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
  }
  bytes.resize(length);
  return bytes;
}

bool startsWithBytes(const std::string& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

// The decode rules, in order; the first that applies wins.
std::pair<std::string, std::string> decodeDocument(std::string bytes) {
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

// A path library's component split on Unix, as far as file_name() and parent() need it.
// The part of the path before its first "normal" component: the root "/", or a leading "."
// of a relative path such as "./a" (which such a library keeps as a component of its own).
std::size_t lengthBeforeBody(std::string_view path) {
  if (!path.empty() && path[0] == '/') return 1;
  if (path == "." || startsWith(path, "./")) return 1;
  return 0;
}

struct Component {
  std::size_t consumed;  // the component and the slash before it, if any
  std::string_view text;
};

// The component that ends at `end`, parsed backwards from there.
Component componentBefore(std::string_view path, std::size_t bodyStart, std::size_t end) {
  const std::string_view body = path.substr(bodyStart, end - bodyStart);
  const std::size_t slash = body.rfind('/');
  if (slash == std::string_view::npos) return {body.size(), body};
  return {body.size() - slash, body.substr(slash + 1)};
}

// Empty components (from repeated or trailing slashes) and "." are not components.
bool isSkipped(std::string_view component) { return component.empty() || component == "."; }

struct LastComponent {
  std::string_view text;  // a name or ".."
  std::size_t start;      // where the text before it ends
};

std::optional<LastComponent> lastComponent(std::string_view path) {
  const std::size_t bodyStart = lengthBeforeBody(path);
  std::size_t end = path.size();
  while (end > bodyStart) {
    const Component component = componentBefore(path, bodyStart, end);
    end -= component.consumed;
    if (!isSkipped(component.text)) return LastComponent{component.text, end};
  }
  return std::nullopt;
}

}  // namespace

std::string pathFileName(std::string_view path) {
  const std::optional<LastComponent> last = lastComponent(path);
  if (!last || last->text == "..") return {};
  return std::string(last->text);
}

std::string pathParent(std::string_view path) {
  const std::optional<LastComponent> last = lastComponent(path);
  if (!last) return {};  // "", "/", "." and the like have no parent
  const std::size_t bodyStart = lengthBeforeBody(path);
  std::size_t end = last->start;
  while (end > bodyStart) {
    const Component component = componentBefore(path, bodyStart, end);
    if (!isSkipped(component.text)) break;
    end -= component.consumed;
  }
  return std::string(path.substr(0, end));
}

Outcome<MarkdownFile> readMarkdown(const std::string& path, const std::string& traceFilePath) {
  int error = 0;
  std::optional<std::string> bytes = readWholeFile(path, error);
  if (!bytes) return Outcome<MarkdownFile>::failure("无法读取文件: " + osErrorText(error));

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return Outcome<MarkdownFile>::failure("无法读取元信息: " + osErrorText(errno));
  }

  auto [content, encoding] = decodeDocument(std::move(*bytes));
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
