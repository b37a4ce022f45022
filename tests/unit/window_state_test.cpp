/*
 * Tests the window-state record: serialising and parsing per-label states, and falling back to
 * defaults field by field on malformed input. It also checks that geometry is tracked only in the
 * normal state, that a saved position still overlaps a monitor, and that the state file is read
 * and written on disk. The builder helpers derive every expected value from firstStart, the
 * default passed to each parse, so a fallback compares equal to it. The file tests each run in a
 * fresh TempDir through the WindowStateFile fixture.
 */
#include "core/window_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace skvo::core {

// Readable failures instead of the record's bytes.
void PrintTo(const WindowState& state, std::ostream* out) {
  // gtest finds PrintTo by argument-dependent lookup, which is why it sits in skvo::core beside
  // WindowState. An absent optional coordinate prints as "-".
  const auto optional = [](const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string("-");
  };
  *out << state.width << "x" << state.height << " at " << optional(state.x) << ","
       << optional(state.y) << " prev " << optional(state.prevX) << "," << optional(state.prevY)
       << (state.maximized ? " maximized" : "") << (state.fullscreen ? " fullscreen" : "")
       << (state.visible ? "" : " hidden") << (state.decorated ? "" : " undecorated");
}

namespace {

namespace fs = std::filesystem;

// The default for a window with no saved state: 960x680 and no position, so the system places it.
WindowState firstStart() {
  WindowState state;
  state.width = 960;
  state.height = 680;
  return state;
}

WindowState sized(int width, int height) {
  WindowState state = firstStart();
  state.width = width;
  state.height = height;
  return state;
}

// Maximized at 0,0 while prevX/prevY keep 120,80, the normal-state spot to return to. The two
// pairs differ, so a mix-up between them would show.
WindowState movedMaximized() {
  WindowState state = sized(1000, 700);
  state.x = 0;
  state.y = 0;
  state.prevX = 120;
  state.prevY = 80;
  state.maximized = true;
  return state;
}

TEST(WindowState, FileRoundTripKeepsEveryFieldOfEveryLabel) {
  WindowStates states;
  states["main"] = movedMaximized();
  WindowState other = sized(500, 400);
  other.x = -300;  // left of the primary monitor
  other.y = 20;
  other.prevX = -300;
  other.prevY = 20;
  other.visible = false;
  other.decorated = false;
  other.fullscreen = true;
  states["other"] = other;
  states["never-placed"] = firstStart();

  const std::string text = serializeWindowStates(states);
  EXPECT_EQ(parseWindowStates(text, firstStart()), states) << text;
  // The exact text "prev_x": 120 checks both the key name and the serialiser's spacing after the
  // colon.
  EXPECT_NE(text.find("\"prev_x\": 120"), std::string::npos) << text;
  const auto doc = nlohmann::json::parse(text);
  EXPECT_FALSE(doc.at("never-placed").contains("x"))
      << "a window the system placed has no position to restore: " << text;
}

struct BadInput {
  const char* name;
  std::string text;
  // The state windowStateFor must yield for "main" after parsing text.
  WindowState expected;
};

TEST(WindowState, BadFilesFallBackToDefaultsFieldByField) {
  // keptSize is the result when width and height are valid but other fields are not: the size
  // survives while flags and position return to defaults.
  WindowState keptSize = sized(800, 600);
  WindowState positioned = sized(800, 600);
  positioned.x = 10;
  positioned.y = 20;
  const std::string full = serializeWindowStates({{"main", movedMaximized()}});
  // Each row either loses the whole "main" record (expects firstStart) or only its bad fields.
  // Paired values fall together: an "x" without a "y" drops both, and a non-boolean prev_x also
  // drops a valid prev_y, since positioned has neither. The "not text" row passes length 9 because
  // its third byte is NUL, which would otherwise end the string after two bytes.
  const BadInput rows[] = {
      {"empty", "", firstStart()},
      {"blank", "  \n", firstStart()},
      {"truncated", full.substr(0, full.size() / 2), firstStart()},
      {"one brace", "{", firstStart()},
      {"null", "null", firstStart()},
      {"array", "[{\"width\": 800, \"height\": 600}]", firstStart()},
      {"number", "42", firstStart()},
      {"record not an object", R"({"main": [800, 600]})", firstStart()},
      {"another label only", R"({"settings": {"width": 800, "height": 600}})", firstStart()},
      {"label case differs", R"({"Main": {"width": 800, "height": 600}})", firstStart()},
      {"size as strings", R"({"main": {"width": "800", "height": "600"}})", firstStart()},
      {"size as fractions", R"({"main": {"width": 800.5, "height": 600}})", firstStart()},
      {"huge float", R"({"main": {"width": 1e300, "height": 600}})", firstStart()},
      {"beyond 64 bits", R"({"main": {"width": 99999999999999999999, "height": 600}})",
       firstStart()},
      {"beyond 32 bits", R"({"main": {"width": 4294967296, "height": 600}})", firstStart()},
      {"beyond the screen limit", R"({"main": {"width": 40000, "height": 600}})", firstStart()},
      {"zero", R"({"main": {"width": 0, "height": 600}})", firstStart()},
      {"negative", R"({"main": {"width": -800, "height": 600}})", firstStart()},
      {"only a width", R"({"main": {"width": 800}})", firstStart()},
      {"flags of the wrong type",
       R"({"main": {"width": 800, "height": 600, "maximized": "yes", "fullscreen": 1,
                    "visible": null, "decorated": "false"}})",
       keptSize},
      {"half a position", R"({"main": {"width": 800, "height": 600, "x": 10}})", keptSize},
      {"position out of range", R"({"main": {"width": 800, "height": 600, "x": 10, "y": -99999}})",
       keptSize},
      {"bad previous position alone",
       R"({"main": {"width": 800, "height": 600, "x": 10, "y": 20, "prev_x": true,
                    "prev_y": 5}})",
       positioned},
      {"not text", std::string("\xff\xfe\x00{\"main\"", 9), firstStart()},
      {"deep nesting", std::string(100000, '['), firstStart()},
      {"trailing garbage", full + "}", firstStart()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto states = parseWindowStates(row.text, firstStart());
    // A missing "main" label makes windowStateFor return the default it is given. Rows whose
    // document is rejected and rows that drop only the record therefore end at the same
    // firstStart.
    EXPECT_EQ(windowStateFor(states, "main", firstStart()), row.expected);
  }
}

TEST(WindowState, SizeFollowsTheWindowOnlyInItsNormalState) {
  WindowState state = firstStart();
  // The arguments are x, y, width, height, maximized, fullscreen, as the asserts show. In the
  // normal state the size and the previous position both follow the window.
  noteWindowGeometry(state, 100, 50, 1000, 700, false, false);
  EXPECT_EQ(state.width, 1000);
  EXPECT_EQ(state.prevX, 100);

  // When maximized the position follows (x becomes 0), but width, height and prevX/prevY keep the
  // normal-state 1000x700 at 100,50.
  noteWindowGeometry(state, 0, 0, 1280, 800, true, false);  // maximized
  EXPECT_TRUE(state.maximized);
  EXPECT_EQ(state.width, 1000);
  EXPECT_EQ(state.height, 700);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.prevX, 100) << "where the window returns to when it leaves maximized";
  EXPECT_EQ(state.prevY, 50);

  // Entering full screen clears maximized: the flags come from each call rather than accumulating.
  noteWindowGeometry(state, 0, 0, 1280, 800, false, true);  // full screen
  EXPECT_TRUE(state.fullscreen);
  EXPECT_FALSE(state.maximized);
  EXPECT_EQ(state.width, 1000);

  // Back in the normal state every field follows again: 900x650, with x and prevX both 110 and y
  // and prevY both 60.
  noteWindowGeometry(state, 110, 60, 900, 650, false, false);
  EXPECT_FALSE(state.fullscreen);
  EXPECT_EQ(state, [] {
    WindowState expected = sized(900, 650);
    expected.x = expected.prevX = 110;
    expected.y = expected.prevY = 60;
    return expected;
  }());
}

TEST(WindowState, PositionIsRestoredOnlyOnAMonitorThatIsStillThere) {
  // The two monitors lie side by side across x 0 to 3200. The laptop covers only 1366x768 from the
  // origin.
  const std::vector<ScreenArea> twoMonitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<ScreenArea> laptopOnly = {{0, 0, 1366, 768}};
  struct Row {
    const char* name;
    ScreenArea window;
    bool onTwo;
    bool onLaptop;
  };
  // At x -900 a 960-wide window keeps 60 pixels on the first monitor and counts as on screen. At
  // -940 only 20 pixels remain and it does not, so a mere sliver of overlap is not enough.
  const Row rows[] = {
      {"on the first", {100, 100, 960, 680}, true, true},
      {"on the second", {2200, 100, 960, 680}, true, false},
      {"mostly off the left edge", {-900, 100, 960, 680}, true, true},
      {"a sliver on the left edge", {-940, 100, 960, 680}, false, false},
      {"below every monitor", {100, 2000, 960, 680}, false, false},
      {"at the far corner of the range", {32767, 32767, 32767, 32767}, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(overlapsScreen(row.window, twoMonitors), row.onTwo);
    EXPECT_EQ(overlapsScreen(row.window, laptopOnly), row.onLaptop);
  }
  // With no monitors reported nothing overlaps, so no saved position would be restored.
  EXPECT_FALSE(overlapsScreen({0, 0, 960, 680}, {}));
}

class WindowStateFile : public ::testing::Test {
 protected:
  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int entries() const {
    int count = 0;
    // Counts every file and directory under the fixture folder, recursively, so tests can prove no
    // temporary file was left behind.
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(dir_)) ++count;
    return count;
  }

  test::TempDir tmp_{"skvo-window-state-"};
  // Declared after tmp_ so the folder is constructed before this reference binds to its path.
  const fs::path& dir_ = tmp_.path();
};

TEST_F(WindowStateFile, MissingFileMeansNoSavedState) {
  EXPECT_TRUE(readWindowStateFile((dir_ / "absent.json").string(), firstStart()).empty());
  // A directory at the path also reads as no saved state.
  EXPECT_TRUE(readWindowStateFile(dir_.string(), firstStart()).empty()) << "a directory";
}

TEST_F(WindowStateFile, WriteCreatesTheDirectoryAndReplacesTheFileLeavingNothingElse) {
  // Neither config directory exists yet, so the write has to create both parents.
  const fs::path path = dir_ / "config" / "com.skvo.app" / std::string(kWindowStateFileName);
  ASSERT_EQ(writeWindowStateFile(path.string(), {{"main", sized(800, 600)}}), "");
  ASSERT_EQ(writeWindowStateFile(path.string(), {{"main", movedMaximized()}}), "");
  EXPECT_EQ(readWindowStateFile(path.string(), firstStart()),
            (WindowStates{{"main", movedMaximized()}}));
  // The three entries are config, config/com.skvo.app and the state file. A temporary left by
  // either write would raise the count.
  EXPECT_EQ(entries(), 3) << "two directories and the state file, no temporary left over";
  // What the program keeps for its user is not for others to read.
  for (const fs::path& created : {dir_ / "config", dir_ / "config" / "com.skvo.app"}) {
    // owner_all is mode 0700: only the owner may list, enter or change the created folders.
    EXPECT_EQ(fs::status(created).permissions(), fs::perms::owner_all) << created;
  }
}

TEST_F(WindowStateFile, FailedWriteReportsAndLeavesNoTemporaryFile) {
  // The target is a directory, so the final rename must fail.
  const fs::path path = dir_ / "state";
  // The subdirectory makes the target a non-empty directory, which a rename cannot replace.
  fs::create_directories(path / "inside");
  const std::string error = writeWindowStateFile(path.string(), {{"main", sized(800, 600)}});
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  // The two entries are state and state/inside; a leftover temporary would make three.
  EXPECT_EQ(entries(), 2) << "only the directories that were there";

  // A parent that is a file cannot be created.
  std::ofstream(dir_ / "plain") << "x";
  EXPECT_NE(writeWindowStateFile((dir_ / "plain" / "state.json").string(), {}), "");
}

TEST_F(WindowStateFile, OversizedFileIsNotOurs) {
  const fs::path path = dir_ / "big.json";
  const std::string record = R"({"main": {"width": 800, "height": 600}})";
  // The record followed by 200 KiB of spaces is still valid JSON, so the empty result shows the
  // file is refused for its size, not its content.
  std::ofstream(path) << record << std::string(std::size_t{200} * 1024, ' ');
  EXPECT_TRUE(readWindowStateFile(path.string(), firstStart()).empty());
  std::ofstream(path) << record;
  EXPECT_EQ(readWindowStateFile(path.string(), firstStart()).at("main"), sized(800, 600));
  // Reading leaves the file exactly as written.
  EXPECT_EQ(slurp(path), record);
}

}  // namespace
}  // namespace skvo::core
