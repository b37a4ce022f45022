#include "core/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "core/launch_args.h"
#include "core/path_names.h"

namespace skvo::core {

namespace {

constexpr std::string_view kNotAFolder = "不是文件夹: ";

using FileId = std::pair<dev_t, ino_t>;

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

struct CloseFolder {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::unique_ptr<DIR, CloseFolder> openFolder(const std::string& path) {
  return std::unique_ptr<DIR, CloseFolder>(::opendir(path.c_str()));
}

bool isHidden(const char* name) { return name[0] == '.'; }

// One listing's walk: what it has examined, against the bounds.
class Walk {
 public:
  explicit Walk(const FolderBounds& bounds) : bounds_(bounds) {}

  // Counts one directory entry; false once the bound is reached.
  bool examine() { return ++examined_ <= bounds_.maxExamined; }
  [[nodiscard]] bool exhausted() const { return examined_ > bounds_.maxExamined; }

  // Whether the folder holds a Markdown file, `depth` levels down at most. A
  // folder is searched once: reached again through a link, it answers what it
  // answered, or nothing while its own search is still under way (a loop).
  bool holdsMarkdown(const std::string& folder, const FileId& id, std::size_t depth) {
    if (const auto found = known_.find(id); found != known_.end()) return found->second;
    known_[id] = false;
    const bool holds = search(folder, depth);
    known_[id] = holds;
    return holds;
  }

  void markAbove(const FileId& id) { known_[id] = false; }

 private:
  bool search(const std::string& folder, std::size_t depth) {
    const auto dir = openFolder(folder);
    if (!dir) return false;
    std::vector<std::pair<std::string, FileId>> subfolders;
    while (const dirent* entry = ::readdir(dir.get())) {
      if (isHidden(entry->d_name)) continue;
      // Past the bound the answer is unknown; the folder is shown, and unfolding it tells.
      if (!examine()) return true;
      const std::string path = joinPath(folder, entry->d_name);
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) continue;
      if (S_ISREG(info.st_mode) && isMarkdownPath(entry->d_name)) return true;
      if (S_ISDIR(info.st_mode) && depth > 0)
        subfolders.emplace_back(path, FileId{info.st_dev, info.st_ino});
    }
    for (const auto& [path, subId] : subfolders) {
      if (holdsMarkdown(path, subId, depth - 1)) return true;
      if (exhausted()) return true;
    }
    return false;
  }

  const FolderBounds& bounds_;
  std::size_t examined_ = 0;
  std::map<FileId, bool> known_;
};

// A run of digits at `at`, as a number without its leading zeros.
std::string_view digitRun(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  std::string_view run(text.data() + start, at - start);
  while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
  return run;
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int compareNatural(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const std::string_view x = digitRun(a, i);
      const std::string_view y = digitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int order = x.compare(y); order != 0) return order;
      continue;
    }
    const auto x = static_cast<unsigned char>(folded(a[i]));
    const auto y = static_cast<unsigned char>(folded(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool namesInFileManagerOrder(const std::string& a, const std::string& b) {
  const int order = compareNatural(a, b);
  // Names equal but for case or zeros keep one order, by their bytes.
  return order != 0 ? order < 0 : a < b;
}

Outcome<FolderListing> listFolder(const std::string& path, const FolderBounds& bounds) {
  const auto refuse = [&path] {
    return Outcome<FolderListing>::failure(std::string(kNotAFolder) + path);
  };
  if (path.empty() || path.find('\0') != std::string::npos) return refuse();
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  struct stat info {};
  if (!resolved || ::stat(resolved.get(), &info) != 0 || !S_ISDIR(info.st_mode)) return refuse();
  const std::string folder = resolved.get();

  // The folder and every folder above it: a subfolder that is one of them is a loop.
  std::set<FileId> above;
  for (std::string at = folder;;) {
    struct stat level {};
    if (::stat(at.c_str(), &level) == 0) above.insert({level.st_dev, level.st_ino});
    const std::string parent = pathParent(at);
    if (parent.empty() || parent == at) break;
    at = parent;
  }

  Walk walk(bounds);
  for (const FileId& id : above) walk.markAbove(id);
  const auto dir = openFolder(folder);
  if (!dir) return refuse();
  std::vector<FolderEntry> folders;
  std::vector<FolderEntry> files;
  std::vector<std::pair<std::string, FileId>> subfolders;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (isHidden(entry->d_name)) continue;
    if (!walk.examine()) break;
    const std::string name = entry->d_name;
    struct stat entryInfo {};
    if (::stat(joinPath(folder, name).c_str(), &entryInfo) != 0) continue;
    if (S_ISREG(entryInfo.st_mode) && isMarkdownPath(name)) {
      files.push_back({name, false});
    } else if (S_ISDIR(entryInfo.st_mode)) {
      const FileId id{entryInfo.st_dev, entryInfo.st_ino};
      if (above.count(id) == 0) subfolders.emplace_back(name, id);
    }
  }
  // Two names of one folder (two links to it) are both listed; it is searched once.
  for (const auto& [name, id] : subfolders) {
    if (walk.holdsMarkdown(joinPath(folder, name), id, bounds.searchDepth)) {
      folders.push_back({name, true});
    }
  }

  const auto byName = [](const FolderEntry& a, const FolderEntry& b) {
    return namesInFileManagerOrder(a.name, b.name);
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  FolderListing listing;
  listing.entries = std::move(folders);
  listing.entries.insert(listing.entries.end(), files.begin(), files.end());
  if (listing.entries.size() > bounds.maxEntries) {
    listing.more = listing.entries.size() - bounds.maxEntries;
    listing.entries.resize(bounds.maxEntries);
  }
  return Outcome<FolderListing>::success(std::move(listing));
}

std::string folderListingJson(const FolderListing& listing) {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const FolderEntry& entry : listing.entries) {
    nlohmann::ordered_json item;
    item["name"] = entry.name;
    item["kind"] = entry.folder ? "folder" : "markdown";
    entries.push_back(std::move(item));
  }
  nlohmann::ordered_json record;
  record["entries"] = std::move(entries);
  record["more"] = listing.more;
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace skvo::core
