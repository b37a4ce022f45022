#pragma once

#include <string>
#include <string_view>

#include "core/host_ports.h"
#include "core/outcome.h"

namespace skvo::core {

// What a relative link of a document leads to, decided on the disk as it is
// at the click.
enum class LinkKind {
  kMarkdown,  // a Markdown file (or a folder's README.md / index.md): the viewer opens it
  kOther,     // another local file: the system's application may open it, once confirmed
  kMissing,   // nothing there (or a folder holding neither README.md nor index.md)
  kRefused,   // never opened: something that runs, or no plain local path
};

// Why a target is refused; the page words it in the reader's language.
enum class RefusalReason {
  kNone,
  kExecutable,  // an execute bit, or an executable by its content (ELF, PE, "#!")
  kLauncher,    // a desktop launcher
  kScript,      // a script by its name
  kSpecial,     // not a regular file: a FIFO, socket or device
  kNotLocal,    // a link with a scheme, or a name the file system cannot hold (NUL)
};

struct LinkTarget {
  LinkKind kind = LinkKind::kMissing;
  // The target: canonical folder part (links and ".." resolved by the kernel)
  // plus the name as written, so a linked file keeps its own name. For a
  // missing target, the path that was looked for.
  std::string path;
  // The fragment after "#", percent-decoded; empty without one.
  std::string fragment;
  RefusalReason reason = RefusalReason::kNone;
};

// Resolves `href`, as written in the document at `documentPath`, the way a
// repository host reads links: the query is dropped, the path percent-decoded
// once, "\" is an ordinary character, and a path starting with "/" is taken
// from the root of the repository holding the document (the nearest folder
// upwards with a ".git" entry), else from the document's own folder. A link to
// a folder leads to its README.md (any letter case), else its index.md.
[[nodiscard]] LinkTarget resolveDocumentLink(std::string_view documentPath, std::string_view href);

// Why the regular file at `path` must not be handed to the system: it has an
// execute bit, is a desktop launcher, or is a script or an executable by its
// name or its first bytes. kNone for a file that only shows something.
[[nodiscard]] RefusalReason runnableReason(const std::string& path);

// The body of `open_local_file`: checks the file again (it may have changed
// since the reader confirmed) and hands it to the system's opener as a file
// URL. Refuses anything resolveDocumentLink would refuse.
[[nodiscard]] Outcome<Unit> openLocalFile(const std::string& path, UrlOpener& opener);

// A file URL of an absolute path, every byte outside the unreserved set and
// "/" percent-encoded.
[[nodiscard]] std::string fileUrl(std::string_view absolutePath);

[[nodiscard]] std::string_view linkKindName(LinkKind kind);
[[nodiscard]] std::string_view refusalReasonName(RefusalReason reason);
[[nodiscard]] std::string linkTargetJson(const LinkTarget& target);

}  // namespace skvo::core
