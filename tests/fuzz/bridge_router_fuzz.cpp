// The page's messages through the real router and permission table, one per
// line of the input, against a stand-in shell that records what it is asked.
// "@DIR@" in the input stands for a folder holding docs/doc.md and
// docs/pic.png, where the save dialog answers saved-0 to saved-2.
// Every message gets exactly one well-formed reply; a file is written only
// where the save dialog answered; the opener sees only the allowed schemes, or a
// file URL of a file that cannot run.

#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/bridge_router.h"
#include "core/document_links.h"
#include "core/host_state.h"
#include "core/link_allow_list.h"
#include "core/page_permissions.h"
#include "core/text_utils.h"
#include "core/write_scope.h"
#include "fuzz_check.h"

namespace {

using skvo::fuzz::require;
namespace core = skvo::core;

constexpr std::size_t kMaxMessages = 16;

// A folder with a document and a picture in it, removed when the run ends.
struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skvo-fuzz-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
    folder = pattern;
    const std::filesystem::path docs = folder / "docs";
    std::filesystem::create_directory(docs);
    std::FILE* doc = std::fopen((docs / "doc.md").c_str(), "wb");
    if (doc != nullptr) {
      std::fputs("# Title\n\n![pic](pic.png)\n", doc);
      std::fclose(doc);
    }
    std::FILE* pic = std::fopen((docs / "pic.png").c_str(), "wb");
    if (pic != nullptr) {
      std::fputs("\x89PNG\r\n\x1a\n", pic);
      std::fclose(pic);
    }
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

std::string lowerScheme(const std::string& url) {
  const std::size_t colon = url.find(':');
  std::string scheme = url.substr(0, colon == std::string::npos ? 0 : colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

// Answers at once, by a rule taken from the arguments, or drops the answer to
// play a dialog torn down with its window.
class StandInShell final : public core::ShellOperations {
 public:
  void showMessage(const std::string&) override {}
  void askConfirmation(const std::string& message, std::function<void(bool)> answer) override {
    if (message.size() % 3 != 2) answer(message.size() % 3 == 0);
  }
  void chooseFileToOpen(const std::vector<core::FileFilter>& filters, PathAnswer answer) override {
    if (filters.size() % 3 == 2) return;
    answer(filters.empty()
               ? std::nullopt
               : std::optional<std::string>((fixture().folder / "docs/doc.md").string()));
  }
  void chooseFileToSave(const std::string& defaultPath, PathAnswer answer) override {
    if (defaultPath.empty()) return answer(std::nullopt);
    if (defaultPath.size() % 5 == 4) return;
    const std::string chosen =
        (fixture().folder / ("saved-" + std::to_string(defaultPath.size() % 3))).string();
    if (const auto canonical = core::canonicalWritePath(chosen)) chosenPaths.insert(*canonical);
    answer(chosen);
  }
  void setWindowTitle(const std::string&) override {}
  bool printWindow(PrintAnswer answer) override {
    answer({PrintOutcome::Kind::kCancelled, {}});
    return true;
  }
  void setMenuText(std::string_view, const std::string&) override {}
  std::optional<std::string> writeFile(const std::string& path, std::string_view bytes) override {
    require(chosenPaths.contains(path), "only a path the save dialog answered is written");
    if (bytes.size() % 7 == 6) return std::string("disk full");
    return std::nullopt;
  }
  std::optional<std::string> open(const std::string& url) override {
    static const std::set<std::string> kSchemes{"http", "https", "mailto", "tel"};
    if (lowerScheme(url) == "file") {
      // open_local_file: only a regular file that cannot run reaches the system.
      const std::string path = core::percentDecode(url.substr(std::string_view("file://").size()));
      require(core::runnableReason(path) == core::RefusalReason::kNone,
              "the opener gets only files that cannot run");
    } else {
      require(kSchemes.contains(lowerScheme(url)), "the opener sees only the allowed schemes");
    }
    if (url.size() % 4 == 3) return std::string("no handler");
    return std::nullopt;
  }

  std::set<std::string> chosenPaths;
};

class PayloadCheckingSink final : public core::EventSink {
 public:
  void emit(const std::string&, const std::string& jsonPayload) override {
    require(nlohmann::json::accept(jsonPayload), "event payloads are JSON");
  }
};

void requireWellFormed(const std::vector<std::string>& replies) {
  require(replies.size() == 1, "every message gets exactly one reply");
  const nlohmann::json reply = nlohmann::json::parse(replies.front(), nullptr, false);
  require(reply.is_object() && reply.size() == 2, "a reply is an object of two keys");
  const auto ok = reply.find("ok");
  require(ok != reply.end() && ok->is_boolean(), "a reply says whether it is ok");
  if (ok->get<bool>()) {
    require(reply.contains("value"), "an ok reply has a value");
  } else {
    const auto error = reply.find("error");
    require(error != reply.end() && error->is_string() && !error->get<std::string>().empty(),
            "a failed reply has an error text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = skvo::fuzz::bytesOf(data, size);
  // Special files are the reading code's business (and may block); the router is ours.
  for (const std::string_view special : {"/dev", "/proc", "/sys"}) {
    if (input.find(special) != std::string_view::npos) return 0;
  }
  // Lives as long as the process, like the host's: watcher threads read it.
  static core::HostState& state = *new core::HostState({});
  static const core::PagePermissions permissions =
      core::parsePagePermissions(core::compiledPagePermissions());

  std::string messages(input);
  const std::string folder = fixture().folder.string();
  for (std::size_t at = messages.find("@DIR@"); at != std::string::npos;
       at = messages.find("@DIR@", at + folder.size())) {
    messages.replace(at, 5, folder);
  }

  StandInShell shell;
  core::CommandContext context{state, std::make_shared<PayloadCheckingSink>(), shell,
                               (fixture().folder / "trace").string()};
  core::BridgeRouter router(context, shell);
  router.setPermissionCheck([](std::string_view window, std::string_view operation) {
    return permissions.refusal(window, operation, core::isShellOperation(operation));
  });

  const std::string_view lines = messages;
  std::size_t start = 0;
  for (std::size_t count = 0; count < kMaxMessages && start <= lines.size(); ++count) {
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    std::vector<std::string> replies;
    router.handleMessage("main", lines.substr(start, end - start),
                         [&replies](const std::string& framed) { replies.push_back(framed); });
    requireWellFormed(replies);
    start = end + 1;
  }
  return 0;
}
