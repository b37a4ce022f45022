/*
 * Resolves the relative links of a document against the disk and decides whether each target is
 * shown, handed to the system, or refused. resolveDocumentLink removes the fragment and query,
 * refuses schemes and NUL names, and resolves only the folder part with realpath, keeping the
 * final name as written. classifyFile then maps a folder to its README or index and checks a file
 * with runnableReason. openLocalFile repeats that check at open time before passing a
 * percent-encoded file URL to the opener. linkTargetJson serialises a result for the page.
 */
#include "core/document_links.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "core/absolute_path.h"
#include "core/file_reading.h"
#include "core/launch_args.h"
#include "core/lexical_path.h"
#include "core/path_names.h"
#include "core/text_utils.h"

namespace skvo::core {

namespace {

// Error prefixes used by openLocalFile: the first for a path that is not an absolute regular file,
// the second for a runnable one, the third before the opener's own error text.
constexpr std::string_view kNotRegular = "不是普通文件，已拒绝打开: ";
constexpr std::string_view kRunnable = "已阻止打开可执行文件: ";
constexpr std::string_view kOpenFailed = "无法打开文件: ";

// Names the system would run rather than show. Compared in lower case.
constexpr std::array<std::string_view, 24> kScriptExtensions{
    ".sh",  ".bash", ".zsh", ".csh", ".ksh", ".fish", ".py",      ".pyw",
    ".pl",  ".rb",   ".php", ".js",  ".mjs", ".cjs",  ".bat",     ".cmd",
    ".ps1", ".vbs",  ".vbe", ".wsf", ".jse", ".hta",  ".command", ".tcl"};
// Checked only after the script list has not matched; entries are lower case because names pass
// through asciiLower first.
constexpr std::array<std::string_view, 14> kExecutableExtensions{
    ".exe", ".com", ".msi", ".scr", ".jar", ".appimage", ".run",
    ".bin", ".apk", ".deb", ".rpm", ".so",  ".dll",      ".cpl"};

// Deleter for unique_ptr, so every return from folderDocument closes the directory.
struct CloseFolder {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Only A–Z are changed; bytes of UTF-8 sequences pass through unchanged, so "README.MD" becomes
// "readme.md" while a non-ASCII letter keeps its case.
std::string asciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return lower;
}

// Matches only the final suffix: "libx.so" matches ".so" but "libx.so.1" does not.
template <std::size_t N>
bool hasExtension(const std::string& lowerName, const std::array<std::string_view, N>& list) {
  return std::any_of(list.begin(), list.end(),
                     [&](std::string_view extension) { return endsWith(lowerName, extension); });
}

// The kernel's reading of a folder path: links and ".." resolved in order.
std::optional<std::string> canonicalFolder(const std::string& path) {
  // realpath with a null buffer allocates its result, freed here by std::free; it fails when any
  // component of the path does not exist.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// Avoids a doubled slash: joinPath("/", "a") gives "/a".
std::string joinPath(const std::string& folder, std::string_view name) {
  if (!folder.empty() && folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The nearest folder from `folder` upwards holding a ".git" entry (a folder
// in a clone, a file in a work tree or submodule).
std::optional<std::string> repositoryRoot(const std::string& folder) {
  std::string at = folder;
  for (;;) {
    struct stat info {};
    // lstat, so a ".git" that is a symlink also marks a root.
    if (::lstat(joinPath(at, ".git").c_str(), &info) == 0) return at;
    if (at == "/" || at.empty()) return std::nullopt;
    const std::string parent = pathParent(at);
    // Stops when pathParent no longer shortens the path, so the walk ends even on a root that
    // isn't "/".
    if (parent == at || parent.empty()) return std::nullopt;
    at = parent;
  }
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// README.md in any letter case (README.md itself first when several differ
// only in case), else index.md in any case.
std::optional<std::string> folderDocument(const std::string& folder) {
  // readdir gives no order, so the names are sorted below to make the choice stable.
  const std::unique_ptr<DIR, CloseFolder> dir(::opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<std::string> readmes;
  std::vector<std::string> indexes;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    const std::string lower = asciiLower(name);
    if (lower == "readme.md") readmes.push_back(name);
    if (lower == "index.md") indexes.push_back(name);
  }
  // Byte order puts "README.md" before "ReadMe.md" and "readme.md", because capitals sort first in
  // ASCII. All README names are tried before any index name, and an entry that is not a regular
  // file is skipped.
  for (auto* names : {&readmes, &indexes}) {
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
      if (isRegularFile(joinPath(folder, name))) return joinPath(folder, name);
    }
  }
  return std::nullopt;
}

// A colon at the start, or after a slash, is not a scheme: "./a:b" gives false and "mailto:x"
// gives true. "C:foo" also counts as a scheme, so it is refused as not local.
bool hasScheme(std::string_view href) {
  const std::size_t colon = href.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::size_t slash = href.find('/');
  if (slash != std::string_view::npos && slash < colon) return false;
  const auto isSchemeChar = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  };
  const unsigned char first = static_cast<unsigned char>(href[0]);
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  return std::all_of(href.begin(), href.begin() + static_cast<std::ptrdiff_t>(colon),
                     [&](char c) { return isSchemeChar(static_cast<unsigned char>(c)); });
}

LinkTarget refused(RefusalReason reason, std::string path, std::string fragment) {
  return {LinkKind::kRefused, std::move(path), std::move(fragment), reason};
}

LinkTarget classifyFile(std::string path, std::string fragment) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return {LinkKind::kMissing, std::move(path), std::move(fragment), RefusalReason::kNone};
  }
  // A folder without README.md or index.md is reported missing under the folder's own path.
  if (S_ISDIR(info.st_mode)) {
    if (auto document = folderDocument(path)) {
      return {LinkKind::kMarkdown, std::move(*document), std::move(fragment), RefusalReason::kNone};
    }
    return {LinkKind::kMissing, std::move(path), std::move(fragment), RefusalReason::kNone};
  }
  // FIFOs, sockets and devices are refused before the Markdown test, so a FIFO named "x.md" is
  // still refused.
  if (!S_ISREG(info.st_mode)) return refused(RefusalReason::kSpecial, path, fragment);
  // A Markdown file is only read and shown, whatever its mode bits say.
  if (isMarkdownPath(path)) {
    return {LinkKind::kMarkdown, std::move(path), std::move(fragment), RefusalReason::kNone};
  }
  if (const RefusalReason reason = runnableReason(path); reason != RefusalReason::kNone) {
    return refused(reason, std::move(path), std::move(fragment));
  }
  return {LinkKind::kOther, std::move(path), std::move(fragment), RefusalReason::kNone};
}

}  // namespace

// Checks run from cheapest to costliest: the mode bits, then the name, then the first 16 bytes of
// content.
RefusalReason runnableReason(const std::string& path) {
  struct stat info {};
  // The NUL test comes before any system call, because c_str() would cut the name at the NUL and
  // stat a different file.
  if (path.find('\0') != std::string::npos) return RefusalReason::kNotLocal;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return RefusalReason::kSpecial;
  // Any execute bit refuses the file, even plain text; classifyFile tests for Markdown first, so a
  // Markdown file with execute bits is still shown.
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return RefusalReason::kExecutable;
  const std::string lowerName = asciiLower(pathFileName(path));
  if (endsWith(lowerName, ".desktop")) return RefusalReason::kLauncher;
  if (hasExtension(lowerName, kScriptExtensions)) return RefusalReason::kScript;
  if (hasExtension(lowerName, kExecutableExtensions)) return RefusalReason::kExecutable;
  // By content: what a renamed program or launcher still starts with.
  int error = 0;
  const FileDescriptor file = openRegularFile(path, error);
  // A file that stat accepted but that cannot be opened here is treated as special.
  if (!file.valid()) return RefusalReason::kSpecial;
  std::array<char, 16> head{};
  ssize_t count = -1;
  // The read is retried on EINTR. An empty file or a read error leaves start empty, so no content
  // rule matches.
  do {
    count = ::read(file.get(), head.data(), head.size());
  } while (count < 0 && errno == EINTR);
  const std::string_view start(head.data(), count > 0 ? static_cast<std::size_t>(count) : 0);
  // The literal is split because "\x7fELF" would read the E as a further hex digit of the escape.
  if (startsWith(start,
                 "\x7f"
                 "ELF") ||
      startsWith(start, "MZ"))
    return RefusalReason::kExecutable;
  if (startsWith(start, "#!")) return RefusalReason::kScript;
  if (startsWith(start, "[Desktop Entry]")) return RefusalReason::kLauncher;
  return RefusalReason::kNone;
}

LinkTarget resolveDocumentLink(std::string_view documentPath, std::string_view href) {
  std::string_view rest = href;
  std::string fragment;
  // The fragment is percent-decoded once. If decoding yields invalid UTF-8, the raw text is kept:
  // "#%FF" stays "%FF".
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    fragment = percentDecode(rest.substr(hash + 1));
    if (!isValidUtf8(fragment)) fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  // The query is cut only after the fragment is removed, so in "a.md#x?y" the text "x?y" stays in
  // the fragment.
  if (const std::size_t query = rest.find('?'); query != std::string_view::npos) {
    rest = rest.substr(0, query);
  }
  // The scheme test runs on the text before decoding.
  if (hasScheme(rest)) return refused(RefusalReason::kNotLocal, std::string(rest), fragment);
  const std::string relative = percentDecode(rest);
  // A NUL would end the name at the system call and open another file.
  if (relative.find('\0') != std::string::npos || !isValidUtf8(relative)) {
    return refused(RefusalReason::kNotLocal, std::string(rest), fragment);
  }

  // A document path with no folder part resolves against "."; if that folder cannot be resolved,
  // the result is missing under the document path.
  const auto documentFolder = canonicalFolder(
      pathParent(documentPath).empty() ? std::string(".") : pathParent(documentPath));
  if (!documentFolder) {
    return {LinkKind::kMissing, std::string(documentPath), fragment, RefusalReason::kNone};
  }
  // A link that is only a fragment, such as "#intro", leads back to the document itself,
  // classified again.
  if (relative.empty()) {
    return classifyFile(joinPath(*documentFolder, pathFileName(documentPath)), fragment);
  }
  std::string base = *documentFolder;
  std::string_view tail = relative;
  // All leading slashes are removed: "//docs/a.md" becomes "docs/a.md" under the repository root,
  // or under the document's folder when no ".git" is found.
  if (tail.front() == '/') {
    base = repositoryRoot(*documentFolder).value_or(*documentFolder);
    tail.remove_prefix(std::min(tail.find_first_not_of('/'), tail.size()));
  }
  const std::string joined = tail.empty() ? base : joinPath(base, tail);
  const std::string name = pathFileName(joined);
  // Paths ending in "/", "." or ".." are resolved in full. Otherwise only the parent is resolved:
  // "/r/docs/../x.md" resolves "/r/docs/.." to "/r" and gives "/r/x.md".
  const bool namesFolder = tail.empty() || name.empty() || tail.back() == '/' ||
                           endsWith(joined, "/.") || endsWith(joined, "/..");
  // Shown when nothing is there: the path as the link asked for it.
  const std::string asked = absolutePath(joined, "/");
  if (namesFolder) {
    const auto folder = canonicalFolder(joined);
    if (!folder) return {LinkKind::kMissing, asked, fragment, RefusalReason::kNone};
    return classifyFile(*folder, fragment);
  }
  const auto parent = canonicalFolder(pathParent(joined));
  if (!parent) return {LinkKind::kMissing, asked, fragment, RefusalReason::kNone};
  return classifyFile(joinPath(*parent, name), fragment);
}

std::string fileUrl(std::string_view absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : absolutePath) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

Outcome<Unit> openLocalFile(const std::string& path, UrlOpener& opener) {
  // A relative path or one containing NUL is refused before any disk access.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
    return Outcome<Unit>::failure(std::string(kNotRegular) + path);
  }
  // Special and not-local reasons share the not-regular message; executable, launcher and script
  // reasons share the runnable one.
  switch (runnableReason(path)) {
    case RefusalReason::kNone:
      break;
    case RefusalReason::kSpecial:
    case RefusalReason::kNotLocal:
      return Outcome<Unit>::failure(std::string(kNotRegular) + path);
    default:
      return Outcome<Unit>::failure(std::string(kRunnable) + path);
  }
  // The opener returns error text only when it fails; an empty optional means the file was handed
  // over.
  if (const auto failure = opener.open(fileUrl(path))) {
    return Outcome<Unit>::failure(std::string(kOpenFailed) + *failure);
  }
  return Outcome<Unit>::success({});
}

std::string_view linkKindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::kMarkdown:
      return "markdown";
    case LinkKind::kOther:
      return "other";
    case LinkKind::kMissing:
      return "missing";
    case LinkKind::kRefused:
      return "refused";
  }
  // Reached only by an enum value outside the listed cases; refusalReasonName falls back the same
  // way with "".
  return "missing";
}

std::string_view refusalReasonName(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::kNone:
      return "";
    case RefusalReason::kExecutable:
      return "executable";
    case RefusalReason::kLauncher:
      return "launcher";
    case RefusalReason::kScript:
      return "script";
    case RefusalReason::kSpecial:
      return "special";
    case RefusalReason::kNotLocal:
      return "not-local";
  }
  return "";
}

std::string linkTargetJson(const LinkTarget& target) {
  // ordered_json keeps the keys in insertion order. The dump is compact and not ASCII-escaped, and
  // the replace handler turns invalid UTF-8 in a path into U+FFFD instead of throwing.
  nlohmann::ordered_json record;
  record["kind"] = linkKindName(target.kind);
  record["path"] = target.path;
  record["fragment"] = target.fragment;
  record["reason"] = refusalReasonName(target.reason);
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace skvo::core
