#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skvo::core {

// What is kept of one window between runs. Width and height are the inner
// size of the window in its normal state (not maximized, not full screen), so
// that leaving maximized after a restart gives back the size the user chose.
struct WindowState {
  int width = 0;
  int height = 0;
  // The position last seen, and the position the window had in its normal
  // state (where a maximized or full-screen window returns to). A window that
  // never reported a position has none, and the system places it.
  std::optional<int> x, y;
  std::optional<int> prevX, prevY;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

// One record per window label, as in the state file.
using WindowStates = std::map<std::string, WindowState, std::less<>>;

// Name of the state file inside the application's configuration directory.
inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

// Reads the file's text. Never throws: text that is not a JSON object gives no
// records; inside a record every group of fields (size, position, previous
// position, each flag) that is missing, of the wrong type or out of range
// falls back to its default, taken from `defaults`.
[[nodiscard]] WindowStates parseWindowStates(std::string_view json, const WindowState& defaults);

// One JSON object keyed by window label, fields in a fixed order.
[[nodiscard]] std::string serializeWindowStates(const WindowStates& states);

// The state to restore for `label`: its record, or `defaults` when there is none.
[[nodiscard]] WindowState windowStateFor(const WindowStates& states, std::string_view label,
                                         const WindowState& defaults);

// Folds one report of the window's geometry into the record: the size and the
// normal position follow the window only while it is neither maximized nor full
// screen; the last seen position always does.
void noteWindowGeometry(WindowState& state, int x, int y, int width, int height, bool maximized,
                        bool fullscreen);

// A rectangle of the screen in logical pixels: a monitor's work area or a window.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Whether enough of `window` lies on one of `monitors` to be grabbed and moved
// back: a position saved on a monitor that is gone is not worth restoring.
[[nodiscard]] bool overlapsScreen(const ScreenArea& window,
                                  const std::vector<ScreenArea>& monitors);

// Reads the state file; a missing, unreadable or oversized file gives no records.
[[nodiscard]] WindowStates readWindowStateFile(const std::string& path,
                                               const WindowState& defaults);

// Replaces the state file atomically: writes a temporary file beside it, flushes
// it to disk and renames it over the old one, so a crash leaves either the old
// or the new file, never a torn one. Creates the directory (mode 0700) when
// missing. Answers an error text, empty on success.
[[nodiscard]] std::string writeWindowStateFile(const std::string& path, const WindowStates& states);

}  // namespace skvo::core
