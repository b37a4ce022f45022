#include "core/host_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge_contract.h"
#include "core/bridge_router.h"
#include "test_support.h"

namespace skvo::core {
namespace {

using test::RecordingOpener;
using test::RecordingSink;

// The host commands, called through the router as the page calls them.
class HostCommandsTest : public ::testing::Test {
 protected:
  // The state outlives the test on purpose, as the host's does: a watcher
  // thread started here keeps reading its generation until it notices that
  // it was retired.
  HostCommandsTest()
      : state(*new HostState({"a.md", "b.md"})),
        router(CommandContext{state, sink, opener, dir / "trace"}, shell) {}
  ~HostCommandsTest() override { state.watchGen.fetch_add(1); }

  // The one reply to a call, unframed: a host command answers before route returns.
  CallResult call(const std::string& name, const nlohmann::json& args) {
    std::vector<std::string> replies;
    router.route("main", name, args,
                 [&replies](const std::string& framed) { replies.push_back(framed); });
    EXPECT_EQ(replies.size(), 1U) << name;
    if (replies.size() != 1) return CallResult::error("no single reply");
    const std::string& framed = replies.front();
    constexpr std::string_view kValue = R"({"ok":true,"value":)";
    if (framed.starts_with(kValue) && framed.ends_with('}')) {
      return CallResult::value(framed.substr(kValue.size(), framed.size() - kValue.size() - 1));
    }
    return CallResult::error(nlohmann::json::parse(framed).at("error").get<std::string>());
  }

  test::TempDir dir;
  HostState& state;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  RecordingOpener opener;
  test::RecordingShell shell;
  BridgeRouter router;
};

TEST_F(HostCommandsTest, NamesAreMatchedExactly) {
  for (const char* name : {"Read_markdown", "read_markdown ", "READ_ASSET", "", "take_pending"}) {
    const auto answer = call(name, nlohmann::json::object());
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.text, unknownCommandErrorText(name));
  }
}

TEST_F(HostCommandsTest, MissingOrNonStringArgumentsNameTheKeyAndCommand) {
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* key;
  };
  const Case cases[] = {
      {"read_markdown", nlohmann::json::object(), "path"},
      {"read_markdown", {{"path", 42}}, "path"},
      {"read_markdown", nullptr, "path"},
      {"read_asset", {{"md_path", "/d/a.md"}, {"relPath", "x.png"}}, "mdPath"},
      {"read_asset", {{"mdPath", "/d/a.md"}}, "relPath"},
      {"watch_file", {{"path", nullptr}}, "path"},
      {"open_external", {{"href", "https://x"}}, "url"},
      {"resolve_link", {{"href", "a.md"}}, "mdPath"},
      {"resolve_link", {{"mdPath", "/d/a.md"}, {"url", "a.md"}}, "href"},
      {"list_folder", {{"folder", "/d"}}, "path"},
      {"open_local_file", {{"path", 1}}, "path"},
  };
  for (const auto& c : cases) {
    const auto answer = call(c.command, c.args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, argumentErrorText(c.command, c.key));
    EXPECT_NE(answer.text.find(c.key), std::string::npos);
    EXPECT_NE(answer.text.find(c.command), std::string::npos);
  }
}

// A file well within the document bound whose answer would pass the answer bound: 90 MiB of
// NUL bytes (a sparse file) are 540 MB once each is written "\u0000".
TEST_F(HostCommandsTest, ADocumentWhoseAnswerWouldGrowPastTheBoundIsRefused) {
  const std::string file = dir / "nul.md";
  test::makeSparseFile(file, 90 * 1024 * 1024);
  const auto answer = call("read_markdown", {{"path", file}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text.substr(0, 200),
            "无法读取文件: the text would pass 512 MiB once written for the page (control "
            "characters take six bytes each)");
  EXPECT_FALSE(std::filesystem::exists(dir / "trace"));
}

TEST_F(HostCommandsTest, MarkdownFileKeepsItsKeyOrderAndNumbers) {
  const std::string file = dir / "note.md";
  test::writeBytes(file, "# hi");
  const auto answer = call("read_markdown", {{"path", file}, {"extra", true}});
  ASSERT_TRUE(answer.ok) << answer.text;
  const auto parsed = nlohmann::ordered_json::parse(answer.text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "name", "dir", "content", "encoding", "size",
                                            "modified_at"}));
  EXPECT_TRUE(parsed["size"].is_number_unsigned());
  EXPECT_TRUE(parsed["modified_at"].is_number_unsigned());
  EXPECT_EQ(parsed["content"], "# hi");
  EXPECT_EQ(answer.text.find(' '), answer.text.find("# hi") + 1) << "compact JSON expected";
}

TEST_F(HostCommandsTest, ErrorsArePlainTexts) {
  const auto answer = call("read_markdown", {{"path", "/no/such/file.md"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text.rfind("无法读取文件: ", 0), 0u) << answer.text;
  const auto refused = call("open_external", {{"url", "ftp://x"}});
  EXPECT_EQ(refused.text, "已阻止非白名单协议链接: ftp://x");
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(HostCommandsTest, NullAnswersAndPendingQueue) {
  EXPECT_EQ(call("open_external", {{"url", "https://example.org"}}).text, "null");
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org"});
  // watch_file puts a new watch in force (retiring any older one) and answers
  // null at once, before its thread has looked at the file.
  const auto before = state.watchGen.load();
  const auto watched = call("watch_file", {{"path", "/no/such/doc.md"}});
  EXPECT_TRUE(watched.ok);
  EXPECT_EQ(watched.text, "null");
  EXPECT_EQ(state.watchGen.load(), before + 1);
  EXPECT_EQ(sink->total(), 0U);
  EXPECT_EQ(call("take_pending_open", nlohmann::json::object()).text, R"(["a.md","b.md"])");
  EXPECT_EQ(call("take_pending_open", nullptr).text, "[]");
}

// The folder commands answer through the router like the others: one record, a refusal as a
// plain text, and a file handed to the opener only when it cannot run.
TEST_F(HostCommandsTest, FolderCommandsAnswerRecordsAndPlainRefusals) {
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  test::writeBytes(folder + "/a.md", "# a\n");
  test::writeBytes(folder + "/b.md", "# b\n");
  test::writeBytes(folder + "/p.png", "png");
  EXPECT_EQ(call("resolve_link", {{"mdPath", folder + "/a.md"}, {"href", "b.md#x"}}).text,
            R"({"kind":"markdown","path":")" + folder + R"(/b.md","fragment":"x","reason":""})");
  const CallResult listing = call("list_folder", {{"path", folder}});
  EXPECT_TRUE(listing.ok);
  EXPECT_EQ(listing.text, R"({"entries":[{"name":"a.md","kind":"markdown"},)"
                          R"({"name":"b.md","kind":"markdown"}],"more":0})");
  EXPECT_EQ(call("list_folder", {{"path", folder + "/a.md"}}).text,
            "不是文件夹: " + folder + "/a.md");
  EXPECT_EQ(call("open_local_file", {{"path", folder + "/p.png"}}).text, "null");
  EXPECT_EQ(opener.opened, std::vector<std::string>{"file://" + folder + "/p.png"});
}

}  // namespace
}  // namespace skvo::core
