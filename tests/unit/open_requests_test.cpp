/*
 * Checks the open-request path: turning file URLs into paths, quoting text for the log, and the
 * handlers that log, emit and queue each request. handleOpenUrls and handleHandedOverPaths both
 * write one log line per accepted item, emit an "open-file" event with a JSON string payload, then
 * append the path to a PendingOpen queue. A queue given at construction already holds items, and
 * drain empties it. The last test drives the queue from several threads at once.
 */
#include "core/open_requests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace skvo::core {
namespace {

using test::RecordingSink;

TEST(OpenRequestsPathFromUrl, DecodesFileUrlsAndLeavesEverythingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"file:///docs/My%20Notes.md", "/docs/My Notes.md"},
      {"file:///docs/%E7%AC%94%E8%AE%B0.md", "/docs/笔记.md"},
      {"file:///docs/%e7%ac%94%e8%ae%b0.md", "/docs/笔记.md"},
      // Escapes that do not form UTF-8 keep the whole path undecoded.
      {"file:///docs/a%FF.md", "/docs/a%FF.md"},
      {"file:///docs/a%20b%FF.md", "/docs/a%20b%FF.md"},
      // Only the prefix goes: a host name stays part of the path.
      {"file://myhost/docs/a.md", "myhost/docs/a.md"},
      {"file://file:///docs/a.md", "/docs/a.md"},
      {"file://file://file://x.md", "x.md"},
      {"file://", ""},
      {"file:///a+b%2G%2", "/a+b%2G%2"},
      {"file:///a%2fb%2E%2e", "/a/b.."},
      {"FILE:///docs/a.md", "FILE:///docs/a.md"},
      {"file:/docs/a.md", "file:/docs/a.md"},
      {"https://example.com/a%20b.md", "https://example.com/a%20b.md"},
      {"/docs/a%20b.md", "/docs/a%20b.md"},
      {"", ""},
  };
  for (const auto& [url, path] : cases) {
    EXPECT_EQ(pathFromUrl(url), path) << url;
  }
}

TEST(OpenRequestsQuoteForLog, EscapesQuotesBackslashesAndControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"/docs/a.md", R"("/docs/a.md")"},         {"", R"("")"},
      {R"(say "hi")", R"("say \"hi\"")"},        {R"(C:\docs)", R"("C:\\docs")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},         {std::string("nul\0end", 7), R"("nul\u{0}end")"},
      {"\x1b[31m", R"("\u{1b}[31m")"},           {"del\x7f", R"("del\u{7f}")"},
      {"next\u0085line", R"("next\u{85}line")"}, {"/docs/笔记 é.md", R"("/docs/笔记 é.md")"},
      {"bad\xff\xc3", R"("bad\xFF\xC3")"},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(quoteForLog(text), quoted) << text;
  }
}

// The two new paths land after "a.md", which the queue already held. Draining a second time yields
// nothing.
TEST(OpenRequestsHandleOpenUrls, LogsEmitsAndQueuesEveryUrlInOrder) {
  RecordingSink sink;
  PendingOpen queue({"a.md"});
  std::ostringstream log;

  handleOpenUrls({"file:///docs/My%20Notes.md", "file:///docs/b.md"}, sink, &queue, log);

  EXPECT_EQ(log.str(),
            "[SKVO] Open: \"file:///docs/My%20Notes.md\" \u2192 \"/docs/My Notes.md\"\n"
            "[SKVO] Open: \"file:///docs/b.md\" \u2192 \"/docs/b.md\"\n");
  ASSERT_EQ(sink.events().size(), 2U);
  EXPECT_EQ(sink.events()[0].name, "open-file");
  EXPECT_EQ(sink.events()[0].payload, R"("/docs/My Notes.md")");
  EXPECT_EQ(sink.events()[1].name, "open-file");
  EXPECT_EQ(sink.events()[1].payload, R"("/docs/b.md")");
  EXPECT_EQ(queue.drain(), (std::vector<std::string>{"a.md", "/docs/My Notes.md", "/docs/b.md"}));
  EXPECT_TRUE(queue.drain().empty());
}

TEST(OpenRequestsHandleOpenUrls, EmitsEachPathBeforeQueueingIt) {
  RecordingSink sink;
  PendingOpen queue;
  std::vector<std::vector<std::string>> queuedAtEmit;
  // Takes a snapshot of the queue at each emit by draining it and putting the items back, so the
  // queue's contents are unchanged afterwards.
  sink.onEmit = [&] {
    std::vector<std::string> snapshot = queue.drain();
    for (const std::string& path : snapshot) queue.append(path);
    queuedAtEmit.push_back(std::move(snapshot));
  };
  std::ostringstream log;

  handleOpenUrls({"file:///x.md", "file:///y.md"}, sink, &queue, log);

  ASSERT_EQ(queuedAtEmit.size(), 2U);
  // The first emit finds an empty queue and the second finds only "/x.md", so each path is emitted
  // before it is queued.
  EXPECT_TRUE(queuedAtEmit[0].empty());
  EXPECT_EQ(queuedAtEmit[1], std::vector<std::string>{"/x.md"});
  EXPECT_EQ(queue.drain(), (std::vector<std::string>{"/x.md", "/y.md"}));
}

TEST(OpenRequestsHandleOpenUrls, QueuesEvenWhenEmittingFailsAndWorksWithoutQueue) {
  class ThrowingSink : public EventSink {
   public:
    void emit(const std::string&, const std::string&) override {
      throw std::runtime_error("no page yet");
    }
  } throwing;
  PendingOpen queue;
  std::ostringstream log;
  // The sink's exception does not stop the path from being queued.
  handleOpenUrls({"file:///docs/c.md"}, throwing, &queue, log);
  EXPECT_EQ(queue.drain(), std::vector<std::string>{"/docs/c.md"});

  RecordingSink sink;
  // A null queue is accepted, and a text that is not a file URL is emitted unchanged.
  handleOpenUrls({"notes.txt"}, sink, nullptr, log);
  ASSERT_EQ(sink.events().size(), 1U);
  EXPECT_EQ(sink.events()[0].payload, R"("notes.txt")");
}

TEST(OpenRequestsHandedOverPaths, TakeTheSameRoadWithThePathUnchanged) {
  RecordingSink sink;
  PendingOpen queue;
  std::ostringstream log;

  // Absolute paths are not percent-decoded, and "/elsewhere" plays no part for them.
  handleHandedOverPaths({"/home/u/a%20b.md", "/home/u/\"q\".md"}, "/elsewhere", sink, &queue, log);

  EXPECT_EQ(log.str(),
            "[SKVO] Open: \"/home/u/a%20b.md\" \u2192 \"/home/u/a%20b.md\"\n"
            "[SKVO] Open: \"/home/u/\\\"q\\\".md\" \u2192 \"/home/u/\\\"q\\\".md\"\n");
  ASSERT_EQ(sink.events().size(), 2U);
  // The payload parses back to the raw path, quotes included.
  EXPECT_EQ(nlohmann::json::parse(sink.events()[1].payload), "/home/u/\"q\".md");
  EXPECT_EQ(queue.drain(), (std::vector<std::string>{"/home/u/a%20b.md", "/home/u/\"q\".md"}));
}

TEST(OpenRequestsHandedOverPaths, PathThatIsNotUtf8StillEmitsJsonAndQueuesRawBytes) {
  RecordingSink sink;
  PendingOpen queue;
  std::ostringstream log;
  const std::string latin1Path = "/home/u/caf\xe9.md";

  handleHandedOverPaths({latin1Path}, "/elsewhere", sink, &queue, log);

  ASSERT_EQ(sink.events().size(), 1U);
  // The JSON payload puts U+FFFD in place of the invalid byte. The queue keeps the raw byte, and
  // the log shows it as \xE9.
  EXPECT_EQ(nlohmann::json::parse(sink.events()[0].payload), "/home/u/caf\uFFFD.md");
  EXPECT_EQ(queue.drain(), std::vector<std::string>{latin1Path});
  EXPECT_EQ(log.str(), "[SKVO] Open: \"/home/u/caf\\xE9.md\" \u2192 \"/home/u/caf\\xE9.md\"\n");
}

// The sender's folder may be spelt through a link (a shell's $PWD): its ".." is the parent of
// the link's target, as for the sender's own shell.
TEST(OpenRequestsHandedOverPaths, RelativePathsMeanTheSendersFolderAndTheLogShowsThemAsTyped) {
  const test::TempDir dir;
  const std::string root = std::filesystem::canonical(dir.path()).string();
  std::filesystem::create_directories(root + "/real/proj");
  std::filesystem::create_directory_symlink(root + "/real/proj", root + "/proj");
  RecordingSink sink;
  PendingOpen queue;
  std::ostringstream log;

  // "--verbose" and "notes.txt" are dropped without a log line. "../notes" climbs from the link's
  // target, giving real/notes, while "b.md", having no "..", keeps the link's spelling.
  handleHandedOverPaths({"../notes/readme.md", "--verbose", "notes.txt", "b.md"}, root + "/proj",
                        sink, &queue, log);

  const std::string readme = root + "/real/notes/readme.md";
  const std::string b = root + "/proj/b.md";
  EXPECT_EQ(log.str(), "[SKVO] Open: \"../notes/readme.md\" \u2192 \"" + readme + "\"\n" +
                           "[SKVO] Open: \"b.md\" \u2192 \"" + b + "\"\n");
  ASSERT_EQ(sink.events().size(), 2U);
  EXPECT_EQ(nlohmann::json::parse(sink.events()[0].payload), readme);
  EXPECT_EQ(queue.drain(), (std::vector<std::string>{readme, b}));
}

TEST(OpenRequestsPendingOpen, ConcurrentAppendsAndDrainsLoseAndDuplicateNothing) {
  // 4 writers × 5000 appends, plus the item given at construction, must come out as 20001 paths.
  constexpr int kWriters = 4;
  constexpr int kPerWriter = 5000;
  PendingOpen queue({"launch.md"});
  std::atomic<int> writersDone{0};
  std::vector<std::string> taken;

  std::thread drainer([&] {
    // The drainer stops once every writer has finished. Anything appended after its last drain is
    // picked up by the final drain after the joins.
    while (writersDone.load() < kWriters) {
      for (std::string& path : queue.drain()) taken.push_back(std::move(path));
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kPerWriter; ++i) {
        queue.append(std::to_string(w) + ":" + std::to_string(i));
      }
      writersDone.fetch_add(1);
    });
  }
  for (std::thread& writer : writers) writer.join();
  drainer.join();
  for (std::string& path : queue.drain()) taken.push_back(std::move(path));

  ASSERT_EQ(taken.size(), 1U + kWriters * kPerWriter);
  EXPECT_EQ(taken.front(), "launch.md");
  // Each writer's paths come out complete and in the order it appended them.
  std::vector<int> next(kWriters, 0);
  // Index 0 is the launch item. Each later item's index must equal the next one expected for its
  // writer, so any loss, duplicate or reorder within one writer fails.
  for (std::size_t k = 1; k < taken.size(); ++k) {
    const std::size_t colon = taken[k].find(':');
    const int writer = std::stoi(taken[k].substr(0, colon));
    const int index = std::stoi(taken[k].substr(colon + 1));
    ASSERT_EQ(index, next[writer]) << taken[k];
    ++next[writer];
  }
  EXPECT_TRUE(queue.drain().empty());
}

}  // namespace
}  // namespace skvo::core
