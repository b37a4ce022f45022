#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skvo::core {

class WriteJournal;

// Replaces the file at `path` with exactly `bytes`, in one step: the bytes go
// to a new file beside it that is then renamed over it, so a reader, and the
// folder after a crash, hold the old content or the new, never a part. A write
// that fails (a full disk, a file size limit, a folder that is gone) removes
// its new file and leaves the old one as it was.
//
// The file keeps the permission bits it had, whatever the umask: they are set
// on the new file itself before the rename, and until then it is readable by
// its owner alone. A file that did not exist gets 0666 less the umask, as any
// new file does. The replaced file's owner and group are not carried over.
//
// With a journal, the new file is recorded there while it is written, so that
// one left behind by a kill is removed at the next start (see WriteJournal).
//
// Answers the system's description of the failure, or nothing on success.
[[nodiscard]] std::optional<std::string> replaceFile(const std::string& path,
                                                     std::string_view bytes,
                                                     const WriteJournal* journal = nullptr);

// The name of the new file written beside `fileName` until it replaces it:
// hidden, and saying whose it is ("." name ".skvo-" and eight letters or
// digits), cut to fit the longest file name at a character's end.
[[nodiscard]] std::string replacementFileName(std::string_view fileName, std::string_view unique);
// Whether `fileName` has the form replacementFileName gives.
[[nodiscard]] bool isReplacementFileName(std::string_view fileName);

}  // namespace skvo::core
