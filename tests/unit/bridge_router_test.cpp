/*
 * Drives BridgeRouter the way the page does: each call names a command with JSON arguments, and
 * the answer arrives through a callback as a framed {"ok":...} string. Some answers arrive at once
 * and some come later, when the recording shell answers a dialog or a print. The fixture wires the
 * router to a HostState, a recording sink, opener and shell, and a temporary folder. Its helpers
 * call, chooseToSave and piece turn a save-dialog answer into a write token and send base64 pieces
 * under it. The tests cover argument checks, single prints, dialog-only writes, piecewise and
 * spoilt writes, page loss, superseded dialogs, the permission hook and message nesting depth.
 */
#include "core/bridge_router.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/base64.h"
#include "test_support.h"

namespace skvo::core {
namespace {

namespace fs = std::filesystem;

// Error texts must match the router's output byte for byte, because replies are compared as whole
// framed strings.
const std::string kNoWriteOpen =
    "fs_write_file: no write is open under this token; each file chosen in the save dialog is "
    "written once";

// The refusal for a token whose write has already ended, whether with its last piece or with a
// failure; the path is the file that was chosen.
std::string finishedText(const std::string& path) {
  return "fs_write_file: the write of " + path +
         " already ended with its last piece; each file chosen in the save dialog is written once";
}

// Reads the whole file as raw bytes, so embedded NULs and non-ASCII text compare exactly.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RouterTest : public ::testing::Test {
 protected:
  // state, sink, opener and shell are declared before router, so they are all constructed when the
  // router receives them. {"a.md"} is what take_pending_open answers.
  RouterTest()
      : state(*new HostState({"a.md"})), router(CommandContext{state, sink, opener}, shell) {}

  // The framed replies sent for one call, in order.
  std::vector<std::string> call(const std::string& name, const nlohmann::json& args) {
    // The replies live in a vector shared with the callback, so answers that come after route
    // returns, such as dialog or print results, still land there; lastReplies keeps that vector
    // for the test.
    auto replies = std::make_shared<std::vector<std::string>>();
    router.route("main", name, args,
                 [replies](const std::string& framed) { replies->push_back(framed); });
    lastReplies = replies;
    return *replies;
  }
  // Answers the save dialog with `path`; the write token the page receives.
  std::string chooseToSave(const std::string& path) {
    // The save dialog replies nothing until the shell answers, and the answer then goes into the
    // vector saved here.
    call("dialog_save", {{"defaultPath", "export"}});
    const auto replies = lastReplies;
    shell.pathAnswer(path);
    // With no single answer an empty token comes back, so the write that follows is refused
    // instead of the helper throwing.
    if (replies->size() != 1) return {};
    return nlohmann::json::parse(replies->front())["value"]["token"].get<std::string>();
  }
  // One binary write call: the bytes at `offset`, a piece with more to follow when `more`.
  std::vector<std::string> piece(const std::string& token, std::uint64_t offset,
                                 const std::string& bytes, bool more = false) {
    // offset is the byte position of this piece in the file; the router refuses a piece that does
    // not continue exactly where the previous one ended.
    nlohmann::json args{{"token", token}, {"offset", offset}, {"base64", base64Encode(bytes)}};
    // Leaving out more marks the last piece, which is when the router writes the whole file.
    if (more) args["more"] = true;
    return call("fs_write_file", args);
  }
  // Builds the compact JSON the router sends, so replies can be compared as exact strings.
  static std::string ok(const std::string& json) { return R"({"ok":true,"value":)" + json + "}"; }
  static std::string error(const std::string& text) {
    // dump() escapes the text as a JSON string, in the same way as the router's error framing.
    return R"({"ok":false,"error":)" + nlohmann::json(text).dump() + "}";
  }

  HostState& state;  // outlives the test, like the host's
  std::shared_ptr<test::RecordingSink> sink = std::make_shared<test::RecordingSink>();
  test::RecordingOpener opener;
  test::RecordingShell shell;
  // The router holds references into the members above; dir is declared after it, so the folder is
  // removed before the router is destroyed.
  BridgeRouter router;
  std::shared_ptr<std::vector<std::string>> lastReplies;
  test::TempDir dir;
};

TEST_F(RouterTest, EveryNameIsRoutedOnceAndOthersAreNotFound) {
  EXPECT_EQ(call("take_pending_open", {}), (std::vector{ok(R"(["a.md"])")}));
  EXPECT_EQ(call("window_set_title", {{"title", "a.md — SKVO"}}), (std::vector{ok("null")}));
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"title a.md — SKVO"}));
  // Names match exactly: a different case, a trailing space, an unrouted name and the empty name
  // all get the unknown-command error.
  for (const char* name : {"Window_set_title", "dialog_open ", "fs_read_file", ""}) {
    EXPECT_EQ(call(name, {}), (std::vector{error(unknownCommandErrorText(name))})) << name;
  }
  // dialog_save goes through the shell and read_markdown does not; the permission test below
  // relies on this split.
  EXPECT_TRUE(isShellOperation("dialog_save"));
  EXPECT_FALSE(isShellOperation("read_markdown"));
}

TEST_F(RouterTest, ShellOperationArgumentsAreCheckedBeforeThePlatformIsAsked) {
  struct Case {
    const char* name;
    nlohmann::json args;
    std::string error;
  };
  // Each case is refused before the shell is asked, which the empty shell.calls check below
  // confirms. Filters need a name and a list of extensions, defaultPath is not accepted in snake
  // case, offsets must be whole and non-negative, and ftp is refused by the opener. The last
  // fs_write_file case has valid arguments but a token nobody issued.
  const Case cases[] = {
      {"dialog_message", {{"text", "x"}}, argumentErrorText("dialog_message", "message")},
      {"dialog_confirm", {{"message", 1}}, argumentErrorText("dialog_confirm", "message")},
      {"dialog_open", nlohmann::json::object(),
       argumentErrorText("dialog_open", "filters", "filter list")},
      {"dialog_open",
       {{"filters", {{{"name", "Markdown"}, {"extensions", "md"}}}}},
       argumentErrorText("dialog_open", "filters", "filter list")},
      {"dialog_open",
       {{"filters", {{{"extensions", {"md"}}}}}},
       argumentErrorText("dialog_open", "filters", "filter list")},
      {"dialog_save",
       {{"default_path", "a.html"}},
       argumentErrorText("dialog_save", "defaultPath")},
      {"fs_write_file",
       {{"path", "/x"}, {"base64", ""}},
       argumentErrorText("fs_write_file", "token")},
      {"fs_write_file",
       {{"token", "w1"}, {"base64", ""}},
       argumentErrorText("fs_write_file", "offset", "byte offset")},
      {"fs_write_file",
       {{"token", "w1"}, {"offset", -1}, {"base64", ""}},
       argumentErrorText("fs_write_file", "offset", "byte offset")},
      {"fs_write_file",
       {{"token", "w1"}, {"offset", 0.5}, {"base64", ""}},
       argumentErrorText("fs_write_file", "offset", "byte offset")},
      {"fs_write_file",
       {{"token", "w1"}, {"offset", 0}},
       argumentErrorText("fs_write_file", "base64")},
      {"fs_write_file",
       {{"token", "w1"}, {"offset", 0}, {"base64", "!!"}},
       "fs_write_file: the base64 argument is not valid base64"},
      {"fs_write_file",
       {{"token", "w1"}, {"offset", 0}, {"base64", ""}, {"more", "yes"}},
       argumentErrorText("fs_write_file", "more", "boolean")},
      {"fs_write_file", {{"token", "w1"}, {"offset", 0}, {"base64", ""}}, kNoWriteOpen},
      {"fs_write_text_file", {{"text", "x"}}, argumentErrorText("fs_write_text_file", "path")},
      {"window_set_title", nullptr, argumentErrorText("window_set_title", "title")},
      {"opener_open_url", {{"url", "ftp://x"}}, "opener_open_url: not allowed to open ftp://x"},
      {"menu_set_text", {{"text", "Print…"}}, argumentErrorText("menu_set_text", "item")},
      {"menu_set_text", {{"item", "print"}}, argumentErrorText("menu_set_text", "text")},
      {"menu_set_text", {{"item", "quit"}, {"text", "x"}}, "menu_set_text: no menu item quit"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.name, c.args), (std::vector{error(c.error)})) << c.name;
  }
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(RouterTest, DialogsAnswerWhenTheUserDoes) {
  const nlohmann::json filters = {{{"name", "Markdown"}, {"extensions", {"md", "markdown"}}}};
  // dialog_open replies nothing until the shell answers, and the quotes in the chosen path come
  // back JSON-escaped.
  EXPECT_TRUE(call("dialog_open", {{"filters", filters}}).empty());
  auto replies = lastReplies;
  shell.pathAnswer("/docs/a \"b\".md");
  EXPECT_EQ(*replies, (std::vector{ok(R"("/docs/a \"b\".md")")}));

  EXPECT_TRUE(call("dialog_open", {{"filters", nlohmann::json::array()}}).empty());
  replies = lastReplies;
  // A dismissed dialog answers null, which is still an ok reply.
  shell.pathAnswer(std::nullopt);
  EXPECT_EQ(*replies, (std::vector{ok("null")}));

  EXPECT_TRUE(call("dialog_confirm", {{"message", "sure?"}}).empty());
  replies = lastReplies;
  shell.confirmAnswer(true);
  EXPECT_EQ(*replies, (std::vector{ok("true")}));
  // The shell records each filter as name:extensions with a comma after every extension; an empty
  // filter list is recorded as a bare open.
  EXPECT_EQ(shell.calls,
            (std::vector<std::string>{"open Markdown:md,markdown,", "open", "confirm sure?"}));
}

TEST_F(RouterTest, APrintAnswersHowItEndedAndOnlyOneRunsAtATime) {
  using Kind = ShellOperations::PrintOutcome::Kind;
  struct Case {
    ShellOperations::PrintOutcome outcome;
    std::string reply;
  };
  // Printed and cancelled are both ok answers; only a failure becomes an error, and it carries the
  // shell's text.
  const Case cases[] = {
      {{Kind::kPrinted, {}}, ok(R"("printed")")},
      {{Kind::kCancelled, {}}, ok(R"("cancelled")")},
      {{Kind::kFailed, "no printer"}, error("window_print: printing failed: no printer")},
  };
  for (const Case& c : cases) {
    // The first print waits on the shell's printAnswer, while a second one is refused at once as
    // long as the first is pending.
    EXPECT_TRUE(call("window_print", {}).empty());
    const auto replies = lastReplies;
    // The dialog is still open: a second request is refused at once, the first one waits.
    EXPECT_EQ(call("window_print", {}),
              (std::vector{error("window_print: a print is already under way")}));
    EXPECT_TRUE(replies->empty());
    // Taking printAnswer out before calling it leaves no stored callback behind. Once this answer
    // arrives the print has ended, so the next round may start a new one.
    std::exchange(shell.printAnswer, nullptr)(c.outcome);
    EXPECT_EQ(*replies, (std::vector{c.reply}));
  }
  // menu_set_text for print is accepted, and the shell records the new label.
  EXPECT_EQ(call("menu_set_text", {{"item", "print"}, {"text", "打印…"}}),
            (std::vector{ok("null")}));
  EXPECT_EQ(shell.calls.back(), "menu print 打印…");
}

TEST_F(RouterTest, ADialogThatNeverAnswersStillAnswersThePageOnce) {
  EXPECT_TRUE(call("dialog_save", {{"defaultPath", "a.html"}}).empty());
  const auto replies = lastReplies;
  shell.pathAnswer = nullptr;  // the platform dropped the dialog
  // Exactly one reply arrives even though the shell dropped its callback without calling it.
  ASSERT_EQ(replies->size(), 1U);
  EXPECT_EQ(replies->front(), error("the operation ended without an answer"));
}

TEST_F(RouterTest, OnlyAFileChosenInTheSaveDialogIsWritten) {
  const std::string chosen = dir / "export.html";
  const std::string other = dir / "other.html";
  const auto refusal = [](const char* op, const std::string& path) {
    return error(std::string(op) + ": writing to " + path +
                 " is not allowed; only a file chosen in the save dialog may be written");
  };
  // Before any dialog, even the path that is chosen later is refused.
  EXPECT_EQ(call("fs_write_text_file", {{"path", chosen}, {"text", "early"}}),
            (std::vector{refusal("fs_write_text_file", chosen)}));

  EXPECT_TRUE(call("dialog_save", {{"defaultPath", "export.html"}}).empty());
  auto replies = lastReplies;
  shell.pathAnswer(chosen);
  ASSERT_EQ(replies->size(), 1U);
  const auto answer = nlohmann::json::parse(replies->front());
  // The dialog answer carries both the chosen path and the write token used by fs_write_file.
  EXPECT_EQ(answer["value"]["path"], chosen);
  const std::string token = answer["value"]["token"];

  // A text write to the chosen path passes the check here and again with the failing write below,
  // whereas a token covers one binary write only.
  EXPECT_EQ(call("fs_write_text_file", {{"path", chosen}, {"text", "<p>é</p>"}}),
            (std::vector{ok("null")}));
  EXPECT_EQ(readFile(chosen), "<p>é</p>");
  const std::string bytes("\x00\xFF\x89PNG", 5);
  // The NUL and the high bytes travel through base64 and reach the file unchanged.
  EXPECT_EQ(piece(token, 0, bytes), (std::vector{ok("null")}));
  EXPECT_EQ(readFile(chosen), bytes);
  // One answer, one file: the token ends with the write.
  EXPECT_EQ(piece(token, 0, "again"), (std::vector{error(finishedText(chosen))}));
  EXPECT_EQ(readFile(chosen), bytes);

  EXPECT_EQ(call("fs_write_text_file", {{"path", other}, {"text", ""}}),
            (std::vector{refusal("fs_write_text_file", other)}));
  // The refused write creates no file at all.
  EXPECT_FALSE(fs::exists(other));

  // The shell's failure text is appended to the could-not-write message as it stands.
  shell.writeFailure = "No space left on device";
  EXPECT_EQ(call("fs_write_text_file", {{"path", chosen}, {"text", "x"}}),
            (std::vector{error("fs_write_text_file: could not write " + chosen +
                               ": No space left on device")}));
}

TEST_F(RouterTest, AFileSentInPiecesIsWrittenWholeWithTheLastPiece) {
  const std::string chosen = dir / "export.pdf";
  test::writeBytes(chosen, "old");
  const std::string token = chooseToSave(chosen);

  // Nothing is written yet; the pieces are held until the one without more arrives.
  EXPECT_EQ(piece(token, 0, std::string("%PDF\x00", 5), true), (std::vector{ok("null")}));
  EXPECT_EQ(piece(token, 5, "middle", true), (std::vector{ok("null")}));
  EXPECT_EQ(readFile(chosen), "old") << "nothing is written before the last piece";
  // Offsets follow the bytes already sent: 5 after "%PDF\0", then 5 + 6 = 11 after "middle"; the
  // whole file is 14 bytes.
  EXPECT_EQ(piece(token, 11, "end"), (std::vector{ok("null")}));
  EXPECT_EQ(readFile(chosen), std::string("%PDF\x00middleend", 14));

  // A failed write ends its token too: the page reports the failure, never a later success.
  const std::string failing = chooseToSave(chosen);
  // A write that fails also ends its token, so retrying after the reset gets the finished refusal
  // and not a success.
  shell.writeFailure = "Disk quota exceeded";
  EXPECT_EQ(
      piece(failing, 0, "x"),
      (std::vector{error("fs_write_file: could not write " + chosen + ": Disk quota exceeded")}));
  shell.writeFailure.reset();
  EXPECT_EQ(piece(failing, 0, "x"), (std::vector{error(finishedText(chosen))}));
}

// Each row spoils a write halfway; the file keeps its old content and the
// token its refusal, so nothing the page sends afterwards completes the file.
TEST_F(RouterTest, ASpoiltWriteIsRefusedAndNeverCompleted) {
  const std::string chosen = dir / "export.pdf";
  const std::string outOfOrder = "fs_write_file: a piece of " + chosen +
                                 " is missing or out of order; the file was not written";
  // spoilWith inserts the token at call time, so a case can send raw arguments that piece() would
  // never build.
  const auto spoilWith = [&](nlohmann::json args) {
    return [this, args](const std::string& token) mutable {
      args["token"] = token;
      return call("fs_write_file", args);
    };
  };
  const std::string rest = base64Encode("rest");
  struct Case {
    const char* what;
    std::function<std::vector<std::string>(const std::string& token)> spoil;
    std::string error;
  };
  // Each case follows a first 5-byte piece at offset 0, so the next valid offset is 5: 9 skips
  // ahead, 0 repeats the first piece, and 2 falls inside it.
  const Case cases[] = {
      {"a piece skipped", [&](auto& t) { return piece(t, 9, "late", true); }, outOfOrder},
      {"a piece sent twice", [&](auto& t) { return piece(t, 0, "first", true); }, outOfOrder},
      {"the last piece early", [&](auto& t) { return piece(t, 2, "end"); }, outOfOrder},
      {"bad base64", spoilWith({{"offset", 5}, {"base64", "!!"}, {"more", true}}),
       "fs_write_file: the base64 argument is not valid base64"},
      {"more that is no boolean", spoilWith({{"offset", 5}, {"base64", rest}, {"more", "yes"}}),
       argumentErrorText("fs_write_file", "more", "boolean")},
      {"an offset with a fraction", spoilWith({{"offset", 6.5}, {"base64", rest}}),
       argumentErrorText("fs_write_file", "offset", "byte offset")},
      {"no offset", spoilWith({{"base64", rest}, {"more", true}}),
       argumentErrorText("fs_write_file", "offset", "byte offset")},
      {"no bytes", spoilWith({{"offset", 5}, {"more", true}}),
       argumentErrorText("fs_write_file", "base64")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is reset and a fresh token taken in each round, so no case sees an earlier case's
    // write.
    test::writeBytes(chosen, "old");
    const std::string token = chooseToSave(chosen);
    ASSERT_EQ(piece(token, 0, "first", true), (std::vector{ok("null")}));
    EXPECT_EQ(c.spoil(token), (std::vector{error(c.error)}));
    // After any refusal even the correct next piece at offset 5 is refused, and the error names
    // the earlier refusal.
    EXPECT_EQ(piece(token, 5, "rest"),
              (std::vector{error("fs_write_file: the write of " + chosen +
                                 " ended at an earlier refused piece; the file was not written")}));
    EXPECT_EQ(readFile(chosen), "old");
  }
}

// The page reloads (or its process ends) in the middle of a long export: the write ends, and
// a piece that still arrives says so.
TEST_F(RouterTest, AWriteEndsWithThePageThatBeganIt) {
  const std::string chosen = dir / "export.pdf";
  test::writeBytes(chosen, "old");
  const std::string token = chooseToSave(chosen);
  ASSERT_EQ(piece(token, 0, "first", true), (std::vector{ok("null")}));
  // pageGone ends the pending write and frees its buffered pieces; the token stays known, so a
  // late piece gets an explanation instead of the no-write-open error.
  router.pageGone();
  EXPECT_EQ(piece(token, 5, "rest"),
            (std::vector{error("fs_write_file: the page that began writing " + chosen +
                               " went away, so the write was abandoned and its pieces freed; the "
                               "file was not written")}));
  EXPECT_EQ(readFile(chosen), "old");
  // The next page's export is written as usual.
  const std::string next = chooseToSave(chosen);
  EXPECT_EQ(piece(next, 0, "new"), (std::vector{ok("null")}));
  EXPECT_EQ(readFile(chosen), "new");
}

TEST_F(RouterTest, ExportsSavedUnderOneNameNeverMix) {
  const std::string chosen = dir / "export.pdf";
  const std::string first = chooseToSave(chosen);
  ASSERT_EQ(piece(first, 0, "AAAA", true), (std::vector{ok("null")}));
  // The user saves a second export over the same file while the first is under way:
  // the newest answer wins, the older export is told it failed.
  const std::string second = chooseToSave((dir.path() / "." / "export.pdf").string());
  // Each dialog answer issues its own token, even for the same file.
  EXPECT_NE(first, second);
  ASSERT_EQ(piece(second, 0, "BBBB", true), (std::vector{ok("null")}));
  EXPECT_EQ(piece(first, 4, "aaaa"),
            (std::vector{error("fs_write_file: " + chosen +
                               " was chosen again in a newer save dialog, which ended this write; "
                               "the file was not written by it")}));
  EXPECT_EQ(piece(second, 4, "bbbb"), (std::vector{ok("null")}));
  // Only the second export's pieces reach the file; the first export's "AAAA" is discarded.
  EXPECT_EQ(readFile(chosen), "BBBBbbbb");

  // Exports to different files run side by side.
  const std::string left = chooseToSave(dir / "left.pdf");
  const std::string right = chooseToSave(dir / "right.pdf");
  ASSERT_EQ(piece(left, 0, "L1", true), (std::vector{ok("null")}));
  ASSERT_EQ(piece(right, 0, "R1", true), (std::vector{ok("null")}));
  EXPECT_EQ(piece(right, 2, "R2"), (std::vector{ok("null")}));
  EXPECT_EQ(piece(left, 2, "L2"), (std::vector{ok("null")}));
  EXPECT_EQ(readFile(dir / "left.pdf"), "L1L2");
  EXPECT_EQ(readFile(dir / "right.pdf"), "R1R2");
}

TEST_F(RouterTest, AFileSwappedForALinkAfterTheDialogIsNotWritten) {
  const std::string chosen = dir / "export.pdf";
  const std::string elsewhere = dir / "elsewhere.pdf";
  test::writeBytes(elsewhere, "keep");
  const std::string token = chooseToSave(chosen);
  // The chosen path becomes a link after the dialog, so the write is refused and the link's target
  // keeps its bytes.
  fs::create_symlink(elsewhere, chosen);
  EXPECT_EQ(piece(token, 0, "x"),
            (std::vector{error("fs_write_file: writing to " + chosen +
                               " is not allowed; only a file chosen in the save dialog may be "
                               "written")}));
  EXPECT_EQ(readFile(elsewhere), "keep");
}

TEST_F(RouterTest, ThePermissionCheckGuardsShellOperationsOnly) {
  std::vector<std::string> asked;
  // The check receives the window label and the operation name. A returned string becomes the
  // error reply, and nullopt lets the call through.
  router.setPermissionCheck(
      [&](std::string_view window, std::string_view operation) -> std::optional<std::string> {
        asked.push_back(std::string(window) + " " + std::string(operation));
        if (operation == "window_set_title" || operation == "window_close") {
          return "refused: " + std::string(operation);
        }
        return std::nullopt;
      });
  EXPECT_EQ(call("window_set_title", {{"title", "x"}}),
            (std::vector{error("refused: window_set_title")}));
  EXPECT_EQ(call("dialog_message", {{"message", "hi"}}), (std::vector{ok("null")}));
  // take_pending_open is not a shell operation, so the check is not asked about it, as the asked
  // list below shows.
  EXPECT_EQ(call("take_pending_open", {}), (std::vector{ok(R"(["a.md"])")}));
  EXPECT_EQ(call("no_such_call", {}),
            (std::vector{error(unknownCommandErrorText("no_such_call"))}));
  // An unrouted name is asked too: the check may refuse it rather than leave it "not found".
  EXPECT_EQ(call("window_close", {}), (std::vector{error("refused: window_close")}));
  EXPECT_EQ(asked, (std::vector<std::string>{"main window_set_title", "main dialog_message",
                                             "main no_such_call", "main window_close"}));
  // The refused title never reached the shell; only the allowed message did.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"message hi"}));
}

TEST_F(RouterTest, MessagesAreParsedFromTheirJsonText) {
  std::vector<std::string> replies;
  const auto collect = [&](const std::string& framed) { replies.push_back(framed); };
  router.handleMessage("main", R"({"cmd":"take_pending_open"})", collect);
  // A message without cmd and text that is not JSON both get the same malformed reply, one reply
  // per message.
  router.handleMessage("main", R"({"args":{}})", collect);
  router.handleMessage("main", "not json", collect);
  EXPECT_EQ(replies, (std::vector{ok(R"(["a.md"])"), error("malformed host call"),
                                  error("malformed host call")}));
}

TEST_F(RouterTest, MessagesNestedDeeperThanAnyCallNeedsAreRefusedUnread) {
  // nested(d) has the outer object, args and d - 2 arrays, so its deepest point is d levels; for
  // example nested(16) holds 14 brackets of each kind.
  const auto nested = [](std::size_t depth) {
    return R"({"cmd":"window_set_title","args":{"title":"t","extra":)" +
           std::string(depth - 2, '[') + std::string(depth - 2, ']') + "}}";
  };
  // Brackets inside a string are text, not nesting.
  const std::string bracketTitle =
      R"({"cmd":"window_set_title","args":{"title":")" + std::string(100, '[') + R"("}})";
  struct Case {
    std::string message;
    std::string reply;
  };
  // 16 levels pass and 17 are refused. The 200000-level messages get the same reply, so the depth
  // is judged from the text before any deep copy is made.
  const Case cases[] = {
      {nested(16), ok("null")},
      {bracketTitle, ok("null")},
      {nested(17), error("host call nested deeper than 16 levels")},
      // Deep enough to overflow the stack of a recursive copy.
      {R"({"cmd":"window_set_title","args":)" + std::string(200000, '[') +
           std::string(200000, ']') + "}",
       error("host call nested deeper than 16 levels")},
      {std::string(200000, '{'), error("host call nested deeper than 16 levels")},
  };
  for (const auto& c : cases) {
    std::vector<std::string> replies;
    router.handleMessage("main", c.message,
                         [&](const std::string& framed) { replies.push_back(framed); });
    EXPECT_EQ(replies, std::vector{c.reply}) << c.message.substr(0, 80);
  }
  // Only the two accepted messages reached the shell: the title t from nested(16) and the title
  // made of brackets.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"title t", "title " + std::string(100, '[')}));
}

}  // namespace
}  // namespace skvo::core
