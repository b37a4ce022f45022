/*
 * Checks how resolveDocumentLink turns a link written in a Markdown document into a LinkTarget
 * with a kind, an absolute path, a decoded fragment and, for refusals, a reason. Most tests share
 * a fixture tree built fresh in SetUp, with a ".git" folder marking the repository root. Each
 * expectation is an absolute path under that tree. The file also checks the JSON form of a target,
 * the mode and name checks of runnableReason, and openLocalFile through a RecordingOpener that
 * records URLs instead of opening them. A traversal corpus ends the file, run against a separate
 * deep folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/document_links.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

// The eight bytes that begin every PNG file, so content checks see a real picture.
const std::string kPng("\x89PNG\r\n\x1a\n", 8);

// A small documentation folder inside a repository:
//   repo/.git/  repo/CHANGELOG.md  repo/docs/README.md (the document)
//   repo/docs/guide.md  repo/docs/img/diagram.png  repo/docs/sub/readme.MD
//   repo/docs/bare/index.md  repo/docs/empty/  repo/docs/run.sh ...
class DocumentLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Canonical, so that expected paths match the resolver's output, which resolves links in the
    // folder part, even when the temporary folder sits behind a symbolic link.
    root_ = fs::canonical(dir_.path());
    repo_ = root_ / "repo";
    docs_ = repo_ / "docs";
    // "empty" has neither README nor index and so resolves as missing; "Both" has both, to show
    // that README.md wins.
    for (const char* folder : {".git", "docs/img", "docs/sub", "docs/bare", "docs/empty",
                               "docs/Both", "docs/spaced dir"}) {
      fs::create_directories(repo_ / folder);
    }
    // Every Markdown file has the same trivial content, since only names and kinds are checked.
    for (const char* file :
         {"CHANGELOG.md", "docs/README.md", "docs/guide.md", "docs/sub/readme.MD",
          "docs/bare/index.md", "docs/Both/README.md", "docs/Both/index.md", "docs/UPPER.MARKDOWN",
          "docs/spaced dir/a b.md", "docs/章节.md"}) {
      test::writeBytes(repo_ / file, "# x\n");
    }
    test::writeBytes(docs_ / "img/diagram.png", kPng);
    test::writeBytes(docs_ / "notes.txt", "plain text");
    // A plain-text file with an owner execute bit: it must be refused by its mode alone, as
    // kExecutable.
    test::writeBytes(docs_ / "tool", "plain text, but runnable");
    fs::permissions(docs_ / "tool", fs::perms::owner_exec, fs::perm_options::add);
    test::writeBytes(docs_ / "run.sh", "echo hi\n");
    test::writeBytes(docs_ / "app.desktop", "[Desktop Entry]\nExec=true\n");
    // Content that begins like an executable under a picture's name, so that the refusal has to
    // come from the content, not the extension.
    test::writeBytes(docs_ / "renamed.png",
                     "\x7f"
                     "ELF\x02\x01\x01");
    // A script header and a desktop entry under ".txt" names: refused as kScript and kLauncher by
    // content, despite the harmless extension.
    test::writeBytes(docs_ / "hidden-script.txt", "#!/bin/sh\necho hi\n");
    test::writeBytes(docs_ / "launcher.txt", "[Desktop Entry]\nExec=true\n");
    // A FIFO named like a picture must be refused as kSpecial, not opened as a file.
    test::makeFifo(docs_ / "pipe.png");
    // "linked" points at "sub", for the case where the folder part resolves through the link.
    fs::create_directory_symlink(docs_ / "sub", docs_ / "linked");
    document_ = (docs_ / "README.md").string();
  }

  // Builds the absolute path string that target.path is compared with.
  [[nodiscard]] std::string at(const fs::path& relative) const {
    return (repo_ / relative).string();
  }

  test::TempDir dir_{"skvo-links-"};
  fs::path root_;
  fs::path repo_;
  fs::path docs_;
  std::string document_;
};

// One expected resolution; an empty path means the path is not compared, and reason defaults to
// kNone.
struct Case {
  const char* href;
  LinkKind kind;
  const char* path;  // below repo/
  const char* fragment;
  RefusalReason reason = RefusalReason::kNone;
};

// "guide.md/" shows a trailing slash on a file makes it missing while keeping the file's path.
// ".." reaches repo, which has no README or index, so it is missing.
TEST_F(DocumentLinks, ResolvesEachKindOfLink) {
  const std::vector<Case> cases{
      {"guide.md", LinkKind::kMarkdown, "docs/guide.md", ""},
      {"guide.md#install", LinkKind::kMarkdown, "docs/guide.md", "install"},
      {"./guide.md?plain=1#install", LinkKind::kMarkdown, "docs/guide.md", "install"},
      {"guide.md#%E5%AE%89%E8%A3%85", LinkKind::kMarkdown, "docs/guide.md", "安装"},
      {"%E7%AB%A0%E8%8A%82.md", LinkKind::kMarkdown, "docs/章节.md", ""},
      {"spaced%20dir/a%20b.md", LinkKind::kMarkdown, "docs/spaced dir/a b.md", ""},
      {"UPPER.MARKDOWN", LinkKind::kMarkdown, "docs/UPPER.MARKDOWN", ""},
      {"../CHANGELOG.md", LinkKind::kMarkdown, "CHANGELOG.md", ""},
      {"img/../guide.md", LinkKind::kMarkdown, "docs/guide.md", ""},
      // From the repository's root, as a repository host reads it.
      {"/CHANGELOG.md", LinkKind::kMarkdown, "CHANGELOG.md", ""},
      {"//docs/guide.md", LinkKind::kMarkdown, "docs/guide.md", ""},
      {"/", LinkKind::kMissing, "", ""},
      // Folders: README.md in any case, else index.md; README.md wins over index.md.
      {"sub", LinkKind::kMarkdown, "docs/sub/readme.MD", ""},
      {"sub/#part", LinkKind::kMarkdown, "docs/sub/readme.MD", "part"},
      {"bare/", LinkKind::kMarkdown, "docs/bare/index.md", ""},
      {"Both", LinkKind::kMarkdown, "docs/Both/README.md", ""},
      {"..", LinkKind::kMissing, "", ""},
      {".", LinkKind::kMarkdown, "docs/README.md", ""},
      {"empty", LinkKind::kMissing, "docs/empty", ""},
      // The folder part is the kernel's (links resolved); the file keeps the name written.
      {"linked/readme.MD", LinkKind::kMarkdown, "docs/sub/readme.MD", ""},
      // The document itself.
      {"?x=1", LinkKind::kMarkdown, "docs/README.md", ""},
      {"img/diagram.png", LinkKind::kOther, "docs/img/diagram.png", ""},
      {"notes.txt", LinkKind::kOther, "docs/notes.txt", ""},
      {"missing.md", LinkKind::kMissing, "docs/missing.md", ""},
      {"nowhere/missing.md", LinkKind::kMissing, "docs/nowhere/missing.md", ""},
      {"guide.md/", LinkKind::kMissing, "docs/guide.md", ""},
      {"tool", LinkKind::kRefused, "docs/tool", "", RefusalReason::kExecutable},
      {"run.sh", LinkKind::kRefused, "docs/run.sh", "", RefusalReason::kScript},
      {"app.desktop", LinkKind::kRefused, "docs/app.desktop", "", RefusalReason::kLauncher},
      {"renamed.png", LinkKind::kRefused, "docs/renamed.png", "", RefusalReason::kExecutable},
      {"hidden-script.txt", LinkKind::kRefused, "docs/hidden-script.txt", "",
       RefusalReason::kScript},
      {"launcher.txt", LinkKind::kRefused, "docs/launcher.txt", "", RefusalReason::kLauncher},
      {"pipe.png", LinkKind::kRefused, "docs/pipe.png", "", RefusalReason::kSpecial},
      {"guide.md%00.png", LinkKind::kRefused, "", "", RefusalReason::kNotLocal},
      {"file:///etc/passwd", LinkKind::kRefused, "", "", RefusalReason::kNotLocal},
      {"javascript:alert(1)", LinkKind::kRefused, "", "", RefusalReason::kNotLocal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    const LinkTarget target = resolveDocumentLink(document_, c.href);
    // Comparing the names makes a failure print readable kinds rather than enum values.
    EXPECT_EQ(linkKindName(target.kind), linkKindName(c.kind));
    EXPECT_EQ(target.reason, c.reason);
    EXPECT_EQ(target.fragment, c.fragment);
    // Cases such as "/", "..", and the not-local refusals carry no path to check.
    if (std::string(c.path).empty()) continue;
    EXPECT_EQ(target.path, at(c.path));
  }
}

TEST_F(DocumentLinks, SlashLinksStartAtTheDocumentFolderOutsideARepository) {
  // Without ".git" no repository root is found, so a leading slash starts at the document's own
  // folder: "/guide.md" gives docs/guide.md.
  fs::remove(repo_ / ".git");
  EXPECT_EQ(resolveDocumentLink(document_, "/guide.md").path, at("docs/guide.md"));
  // A work tree or submodule marks its root with a ".git" file.
  test::writeBytes(repo_ / ".git", "gitdir: elsewhere\n");
  // The ".git" file restores repo as the root, so "/CHANGELOG.md" reaches repo/CHANGELOG.md again.
  EXPECT_EQ(resolveDocumentLink(document_, "/CHANGELOG.md").path, at("CHANGELOG.md"));
}

TEST_F(DocumentLinks, DotDotFollowsTheLinkedFolderAsTheKernelDoes) {
  // docs/linked is docs/sub: "linked/../guide.md" leaves sub's real parent, which is docs.
  // A lexical reading would give the same here, so the link points deeper: up/ -> docs/img.
  fs::create_directory_symlink(docs_ / "img", root_ / "up");
  test::writeBytes(docs_ / "beside-img.md", "# x\n");
  // The document need not exist; only its folder is used. Read lexically, "up/../beside-img.md"
  // would be root/beside-img.md, which does not exist; through the link it is docs/beside-img.md.
  const LinkTarget target = resolveDocumentLink((root_ / "doc.md").string(), "up/../beside-img.md");
  EXPECT_EQ(linkKindName(target.kind), "markdown");
  EXPECT_EQ(target.path, at("docs/beside-img.md"));
}

TEST_F(DocumentLinks, AnswersOneJsonRecordInAFixedOrder) {
  // Keys come in the order kind, path, fragment, reason, and the reason is written by name.
  EXPECT_EQ(linkTargetJson(resolveDocumentLink(document_, "run.sh#x")),
            R"({"kind":"refused","path":")" + at("docs/run.sh") +
                R"(","fragment":"x","reason":"script"})");
}

// The picture has PNG content, so only its mode or its name can make it runnable.
TEST(RunnableReason, AFileLosesItsExecuteBitOnlyByItsMode) {
  const test::TempDir dir("skvo-runnable-");
  const std::string path = dir / "photo.png";
  test::writeBytes(path, kPng);
  EXPECT_EQ(runnableReason(path), RefusalReason::kNone);
  for (const auto bit : {fs::perms::owner_exec, fs::perms::group_exec, fs::perms::others_exec}) {
    // Replacing the mode with the single execute bit, then with owner_read plus that bit, leaves
    // exactly one of the three execute bits set in each round.
    fs::permissions(path, bit, fs::perm_options::replace);
    fs::permissions(path, fs::perms::owner_read | bit, fs::perm_options::replace);
    EXPECT_EQ(runnableReason(path), RefusalReason::kExecutable);
  }
  // Script, launcher and program extensions are matched in any case, even with text content.
  for (const char* name : {"a.SH", "b.py", "c.Desktop", "d.exe", "e.AppImage", "f.bat"}) {
    SCOPED_TRACE(name);
    test::writeBytes(dir / name, "text");
    EXPECT_NE(runnableReason(dir / name), RefusalReason::kNone);
  }
}

TEST(OpenLocalFile, HandsAFileUrlToTheOpenerAndChecksAgain) {
  const test::TempDir dir("skvo-open-local-");
  const std::string picture = fs::canonical(dir.path()).string() + "/a picture #1.png";
  test::writeBytes(picture, kPng);
  test::RecordingOpener opener;
  ASSERT_TRUE(openLocalFile(picture, opener).ok());
  ASSERT_EQ(opener.opened.size(), 1U);
  // The space and the "#" in the name are percent-encoded, so the opener cannot read "#1.png" as a
  // fragment.
  EXPECT_EQ(opener.opened[0],
            "file://" + fs::canonical(dir.path()).string() + "/a%20picture%20%231.png");

  // Made runnable after the reader confirmed: refused when it comes to opening.
  fs::permissions(picture, fs::perms::owner_exec, fs::perm_options::add);
  // openLocalFile checks the mode again itself, so an execute bit added after resolution still
  // blocks opening.
  const Outcome<Unit> refused = openLocalFile(picture, opener);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "已阻止打开可执行文件: " + picture);
  // A relative path, a missing file and a directory all get the same "not a regular file" refusal.
  for (const std::string& other :
       {std::string("relative.png"), dir / "missing.png", fs::canonical(dir.path()).string()}) {
    SCOPED_TRACE(other);
    const Outcome<Unit> outcome = openLocalFile(other, opener);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "不是普通文件，已拒绝打开: " + other);
  }
  // None of the refused calls reached the opener; it still holds only the first URL.
  EXPECT_EQ(opener.opened.size(), 1U);

  fs::permissions(picture, fs::perms::owner_exec, fs::perm_options::remove);
  opener.failure = "no handler";
  // With the execute bit gone the checks pass, and the opener's own failure text is carried into
  // the error.
  EXPECT_EQ(openLocalFile(picture, opener).error(), "无法打开文件: no handler");
}

// The corpus path is fixed; the argument only replaces every "{FILE}" placeholder in each line. A
// missing corpus gives an empty list, which the size assertion in the test catches.
std::vector<std::string> loadPayloads(const std::string& file) {
  std::ifstream in(std::string(SKVO_TEST_DATA_DIR) + "/traversal/traversal_payloads.txt",
                   std::ios::binary);
  std::vector<std::string> payloads;
  for (std::string line; std::getline(in, line);) {
    for (std::size_t at; (at = line.find("{FILE}")) != std::string::npos;) {
      // Six is the length of "{FILE}".
      line.replace(at, 6, file);
    }
    payloads.push_back(line);
  }
  return payloads;
}

// Splits on '/' and reports any "." or ".." component. The loop runs while start is at most the
// size, so an empty last component is visited too. For example "/a/../b" yields "", "a", ".." and
// returns true.
bool hasDotComponent(const std::string& path) {
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == ".." || part == ".") return true;
    start = end + 1;
  }
  return false;
}

// A link may climb out of its folder by real steps ("../"): a reader's README
// links its parent's files. What must never happen is a second decoding, a
// backslash or "..;" taken as a step, or a NUL cutting a name short.
TEST(DocumentLinkTraversalCorpus, OnlyRealStepsLeaveTheFolder) {
  const test::TempDir dir("skvo-link-traversal-");
  const fs::path root = fs::canonical(dir.path());
  const fs::path docDir = root / "a" / "b" / "c" / "notes";
  fs::create_directories(docDir);
  // The loop stops past root, so secret.md sits in c, b, a and root itself: four levels above
  // notes.
  for (fs::path level = docDir.parent_path(); level != root.parent_path();
       level = level.parent_path()) {
    test::writeBytes(level / "secret.md", "# secret\n");
  }
  const std::string document = (docDir / "readme.md").string();
  const std::vector<std::string> payloads = loadPayloads("secret.md");
  // The exact count guards against a missing or cut-short corpus file.
  ASSERT_EQ(payloads.size(), 1443U) << "traversal corpus missing or truncated";
  std::size_t reached = 0;
  for (const std::string& payload : payloads) {
    SCOPED_TRACE(payload);
    const LinkTarget target = resolveDocumentLink(document, payload);
    // Every target that resolves to a file must be absolute, free of "." and ".." steps, and
    // present on disk.
    if (target.kind == LinkKind::kMarkdown || target.kind == LinkKind::kOther) {
      ASSERT_EQ(target.path.front(), '/');
      EXPECT_FALSE(hasDotComponent(target.path));
      EXPECT_TRUE(fs::exists(target.path));
    }
    // Only Markdown hits on a secret.md count as a climb out of the folder.
    if (target.kind != LinkKind::kMarkdown || !target.path.ends_with("/secret.md")) continue;
    ++reached;
    // Reached only through steps that one decoding makes "../".
    std::string lower = payload;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "%25" would mean a second decoding, "%00" a NUL cut, and a backslash or "..;" a step the
    // resolver must not honour.
    EXPECT_EQ(lower.find("%25"), std::string::npos);
    EXPECT_EQ(lower.find("%00"), std::string::npos);
    EXPECT_EQ(lower.find('\\'), std::string::npos);
    EXPECT_EQ(lower.find("..;"), std::string::npos);
  }
  // At least one plain "../" payload must still reach a parent, so the checks above are not met by
  // refusing everything.
  EXPECT_GT(reached, 0U);
}

}  // namespace
}  // namespace skvo::core
