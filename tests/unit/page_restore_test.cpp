/*
 * Exercises page restoring. parsePageRecord validates the record the page sends about what it
 * shows, and PageKeeper keeps the latest one through keep. pageEnded notes why the page's process
 * ended and picks a comeback, and takeRestart answers once with that choice, or with "null" on an
 * ordinary start. Repeated ends on the same content close together escalate from restore to source
 * to home. The last test reaches the same keeper through the router's page_keep and page_restore
 * commands on HostState.
 */
#include "core/page_restore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/bridge_router.h"
#include "core/host_state.h"
#include "test_support.h"

namespace skvo::core {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Carries every optional field a document record may have, so the round-trip test can check each
// one survives.
const Json kDocA = {{"kind", "document"},   {"path", "/docs/a.md"}, {"view", "split"},
                    {"anchorId", "part-2"}, {"anchorOffset", 12.5}, {"offset", 900}};
const Json kDocB = {{"kind", "document"}, {"path", "/docs/b.md"}};
const Json kPasted = {{"kind", "pasted"}, {"text", "# Pasted\n"}};
const Json kHome = {{"kind", "home"}};

// A keeper on a clock the test moves.
struct KeeperOnClock {
  // Starts at the clock's zero point and is only ever moved forward, so only the distances between
  // ends matter.
  std::chrono::steady_clock::time_point now{};
  // The lambda captures this and reads now through it. A copy or move of this struct would leave
  // the keeper reading the old object's field.
  PageKeeper keeper{[this] { return now; }};
};

TEST(PageRecord, ParsesWhatThePageSendsAndRefusesTheRest) {
  struct Case {
    Json record;
    bool accepted;
  };
  // Accepted: the four kinds, including pasted text that is empty. Refused: a missing or empty
  // path, non-string fields, an unknown kind or view, and input that is not an object. The two
  // checks below together require an error exactly when the record is refused.
  const std::vector<Case> cases = {
      {kDocA, true},
      {kDocB, true},
      {kPasted, true},
      {kHome, true},
      {{{"kind", "pasted"}, {"text", ""}}, true},
      {{{"kind", "document"}}, false},
      {{{"kind", "document"}, {"path", ""}}, false},
      {{{"kind", "document"}, {"path", 3}}, false},
      {{{"kind", "pasted"}}, false},
      {{{"kind", "folder"}}, false},
      {{{"path", "/docs/a.md"}}, false},
      {{{"kind", "document"}, {"path", "/a.md"}, {"view", "print"}}, false},
      {{{"kind", "document"}, {"path", "/a.md"}, {"anchorId", 4}}, false},
      {{{"kind", "document"}, {"path", "/a.md"}, {"offset", "900"}}, false},
      {Json::array({"document"}), false},
      {"document", false},
  };
  for (const Case& c : cases) {
    const ParsedRecord parsed = parsePageRecord(c.record);
    EXPECT_EQ(parsed.record.has_value(), c.accepted) << c.record.dump();
    EXPECT_EQ(parsed.error.empty(), c.accepted) << c.record.dump();
  }
}

TEST(PageRecord, RoundTripsThroughItsJson) {
  const auto parsed = parsePageRecord(kDocA);
  ASSERT_TRUE(parsed.record);
  // The serialised form has a fixed key order and writes offset as 900.0, even though it was given
  // as the integer 900.
  EXPECT_EQ(pageRecordJson(*parsed.record),
            R"({"kind":"document","path":"/docs/a.md","view":"split","anchorId":"part-2",)"
            R"("anchorOffset":12.5,"offset":900.0})");
  const auto again = parsePageRecord(Json::parse(pageRecordJson(*parsed.record)));
  ASSERT_TRUE(again.record);
  EXPECT_EQ(again.record->anchorId, "part-2");
  EXPECT_EQ(again.record->view, "split");
}

TEST(PageRecord, PastedTextIsKeptUpToItsBound) {
  // The bound is inclusive: exactly kMaxKeptPasteBytes bytes is kept, and one byte more is
  // refused.
  const Json atBound = {{"kind", "pasted"}, {"text", std::string(kMaxKeptPasteBytes, 'x')}};
  const Json beyond = {{"kind", "pasted"}, {"text", std::string(kMaxKeptPasteBytes + 1, 'x')}};
  EXPECT_TRUE(parsePageRecord(atBound).record);
  EXPECT_FALSE(parsePageRecord(beyond).record);
}

TEST(PageKeeper, AnOrdinaryStartRestoresNothing) {
  // keep answers nullopt on success. With no pageEnded call, takeRestart answers the JSON literal
  // null.
  PageKeeper keeper;
  EXPECT_EQ(keeper.keep(kDocA), std::nullopt);
  EXPECT_EQ(keeper.takeRestart(), "null");
}

TEST(PageKeeper, TheRestartIsAnsweredOnceWithTheRecordAndTheReason) {
  struct Case {
    PageEnd reason;
    std::string name;
  };
  // Each end reason maps to the word the page sees: kCrashed to crashed, kMemoryLimit to memory,
  // kTerminated to killed.
  for (const Case& c : std::vector<Case>{{PageEnd::kCrashed, "crashed"},
                                         {PageEnd::kMemoryLimit, "memory"},
                                         {PageEnd::kTerminated, "killed"}}) {
    PageKeeper keeper;
    ASSERT_EQ(keeper.keep(kDocA), std::nullopt);
    keeper.pageEnded(c.reason);
    const Json restart = Json::parse(keeper.takeRestart());
    EXPECT_EQ(restart["reason"], c.name);
    EXPECT_EQ(restart["comeback"], "restore");
    EXPECT_EQ(restart["record"]["path"], "/docs/a.md");
    EXPECT_EQ(restart["record"]["anchorId"], "part-2");
    // A later load of the page (not after an end) is an ordinary start.
    EXPECT_EQ(keeper.takeRestart(), "null");
  }
}

// The same content ending the page again and again: restored, then shown as source, then
// left on the home screen; anything else in between, or a long quiet time, starts afresh.
TEST(PageKeeper, RepeatedEndsOfTheSameContentEscalate) {
  struct Step {
    Json record;  // what the page showed when it ended
    std::chrono::seconds after;
    Comeback expected;
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  // In "long apart", the second end comes kRepeatedEndWindow + 1s after the first and starts
  // afresh. The third comes exactly kRepeatedEndWindow after the second and still escalates, so
  // the window includes its edge. After home, a fourth end of the same document starts over at
  // restore.
  const std::vector<Case> cases = {
      {"same document",
       {{kDocA, 0s, Comeback::kRestore},
        {kDocA, 5s, Comeback::kSource},
        {kDocA, 5s, Comeback::kHome},
        {kDocA, 5s, Comeback::kRestore}}},
      {"same pasted text", {{kPasted, 0s, Comeback::kRestore}, {kPasted, 1s, Comeback::kSource}}},
      {"another document between",
       {{kDocA, 0s, Comeback::kRestore},
        {kDocB, 1s, Comeback::kRestore},
        {kDocA, 1s, Comeback::kRestore}}},
      {"long apart",
       {{kDocA, 0s, Comeback::kRestore},
        {kDocA, kRepeatedEndWindow + 1s, Comeback::kRestore},
        {kDocA, kRepeatedEndWindow, Comeback::kSource}}},
      {"the home screen never escalates",
       {{kHome, 0s, Comeback::kRestore},
        {kHome, 1s, Comeback::kRestore},
        {kHome, 1s, Comeback::kRestore}}},
      {"another view or place of the same document is the same document",
       {{kDocA, 0s, Comeback::kRestore},
        {{{"kind", "document"}, {"path", "/docs/a.md"}, {"view", "source"}},
         1s,
         Comeback::kSource}}},
  };
  for (const Case& c : cases) {
    KeeperOnClock clock;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      clock.now += step.after;
      // Each step keeps a record before ending the page, as the page would report it after coming
      // back.
      ASSERT_EQ(clock.keeper.keep(step.record), std::nullopt) << c.name;
      EXPECT_EQ(clock.keeper.pageEnded(PageEnd::kCrashed).comeback, step.expected)
          << c.name << ", end " << i + 1;
    }
  }
}

TEST(PageKeeper, LeavingForTheHomeScreenForgetsTheContentThatEndedThePage) {
  KeeperOnClock clock;
  ASSERT_EQ(clock.keeper.keep(kDocA), std::nullopt);
  // No keep happens between these ends, so all three are charged to kDocA, and the third reaches
  // home.
  clock.keeper.pageEnded(PageEnd::kCrashed);
  clock.keeper.pageEnded(PageEnd::kCrashed);
  clock.keeper.pageEnded(PageEnd::kCrashed);
  const Json restart = Json::parse(clock.keeper.takeRestart());
  EXPECT_EQ(restart["comeback"], "home");
  // The record names what ended the page, for the message; the page that comes back on the
  // home screen and ends before telling anything is not sent to that document again.
  EXPECT_EQ(restart["record"]["path"], "/docs/a.md");
  // With nothing kept since, a fourth end answers the home screen as its record rather than kDocA.
  clock.keeper.pageEnded(PageEnd::kCrashed);
  EXPECT_EQ(Json::parse(clock.keeper.takeRestart())["record"]["kind"], "home");
}

TEST(PageKeeper, AnUnusableRecordLeavesTheHomeScreenNotAnOlderRecord) {
  PageKeeper keeper;
  ASSERT_EQ(keeper.keep(kDocA), std::nullopt);
  // One byte over the bound makes keep return an error. The refused record then leaves the home
  // screen in place of kDocA.
  const Json tooLong = {{"kind", "pasted"}, {"text", std::string(kMaxKeptPasteBytes + 1, 'x')}};
  EXPECT_NE(keeper.keep(tooLong), std::nullopt);
  keeper.pageEnded(PageEnd::kCrashed);
  EXPECT_EQ(Json::parse(keeper.takeRestart())["record"]["kind"], "home");
}

TEST(PageKeeper, ThePageReachesItThroughTheRouter) {
  auto& state = *new HostState({});  // lives as long as the process, like the host's own
  auto sink = std::make_shared<test::RecordingSink>();
  test::RecordingOpener opener;
  test::RecordingShell shell;
  BridgeRouter router(CommandContext{state, sink, opener}, shell);
  // Routes one call as window "main" and parses the framed reply. This relies on route invoking
  // the callback before it returns, since reply is read right after.
  auto call = [&](const std::string& name, const Json& args) {
    std::string reply;
    router.route("main", name, args, [&](const std::string& framed) { reply = framed; });
    return Json::parse(reply);
  };
  EXPECT_EQ(call("page_keep", {{"record", kDocA}}), Json({{"ok", true}, {"value", nullptr}}));
  // A missing record and an unknown kind both answer ok false. kDocA is kept again afterwards
  // because a refused record leaves the home screen in its place.
  EXPECT_FALSE(call("page_keep", Json::object())["ok"]);
  EXPECT_FALSE(call("page_keep", {{"record", {{"kind", "folder"}}}})["ok"]);
  ASSERT_EQ(call("page_keep", {{"record", kDocA}})["ok"], true);
  // Before any end the value is null, matching takeRestart's ordinary start.
  EXPECT_EQ(call("page_restore", Json::object())["value"], nullptr);
  // The end is reported straight to the keeper on the state, not through the router.
  state.pageKeeper.pageEnded(PageEnd::kMemoryLimit);
  const Json restart = call("page_restore", Json::object())["value"];
  EXPECT_EQ(restart["reason"], "memory");
  EXPECT_EQ(restart["record"]["path"], "/docs/a.md");
}

}  // namespace
}  // namespace skvo::core
