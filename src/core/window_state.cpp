/*
 * Loads, checks, updates and atomically saves the geometry of each window, keyed by a label.
 * readWindowStateFile bounds the file's size and passes its text to parseWindowStates, which
 * starts each window from the defaults and takes only the fields that pass their range checks.
 * noteWindowGeometry folds live geometry into a state, and overlapsScreen tells whether a saved
 * position can still be grabbed on the current monitors. writeWindowStateFile serializes the map
 * and replaces the file through a synced temporary file and a rename.
 */
#include "core/window_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/private_directories.h"

namespace skvo::core {

namespace {

// X11 and Wayland both describe windows with 16-bit signed coordinates.
constexpr std::int64_t kMaxExtent = 32767;
constexpr std::int64_t kMinCoordinate = -32768;
constexpr std::int64_t kMaxCoordinate = 32767;
// A state file is a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{64} * 1024;

std::optional<int> integerIn(const nlohmann::json& record, const char* key, std::int64_t low,
                             std::int64_t high) {
  const auto found = record.find(key);
  if (found == record.end() || !found->is_number_integer()) return std::nullopt;
  // Unsigned values above the signed range are out of range whatever they are.
  if (found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(high)) {
    return std::nullopt;
  }
  const auto value = found->get<std::int64_t>();
  if (value < low || value > high) return std::nullopt;
  // The range is checked in 64 bits and every range here lies within ±32768, so the narrowing to
  // int cannot overflow.
  return static_cast<int>(value);
}

bool flagOr(const nlohmann::json& record, const char* key, bool fallback) {
  const auto found = record.find(key);
  // A flag that is missing or not a boolean keeps the fallback, so "maximized": 1 does not count
  // as true.
  return found != record.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

WindowState recordFrom(const nlohmann::json& record, const WindowState& defaults) {
  WindowState state = defaults;
  const auto width = integerIn(record, "width", 1, kMaxExtent);
  const auto height = integerIn(record, "height", 1, kMaxExtent);
  // Width and height are taken only as a pair, and the positions below the same way. A valid width
  // with height 0 keeps both defaults, so one bad value never mixes with a default.
  if (width && height) {
    state.width = *width;
    state.height = *height;
  }
  const auto x = integerIn(record, "x", kMinCoordinate, kMaxCoordinate);
  const auto y = integerIn(record, "y", kMinCoordinate, kMaxCoordinate);
  if (x && y) {
    state.x = x;
    state.y = y;
  }
  const auto prevX = integerIn(record, "prev_x", kMinCoordinate, kMaxCoordinate);
  const auto prevY = integerIn(record, "prev_y", kMinCoordinate, kMaxCoordinate);
  if (prevX && prevY) {
    state.prevX = prevX;
    state.prevY = prevY;
  }
  state.maximized = flagOr(record, "maximized", defaults.maximized);
  state.visible = flagOr(record, "visible", defaults.visible);
  state.decorated = flagOr(record, "decorated", defaults.decorated);
  state.fullscreen = flagOr(record, "fullscreen", defaults.fullscreen);
  return state;
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

WindowStates parseWindowStates(std::string_view json, const WindowState& defaults) {
  WindowStates states;
  // Parsing without exceptions yields a discarded value on malformed text. That value is not an
  // object, so a corrupt file gives an empty map and every window gets its defaults.
  const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return states;
  for (const auto& [label, record] : doc.items()) {
    // A label whose value is not an object is skipped. An object with no usable fields still
    // yields an entry equal to the defaults.
    if (record.is_object()) states.emplace(label, recordFrom(record, defaults));
  }
  return states;
}

std::string serializeWindowStates(const WindowStates& states) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [label, state] : states) {
    nlohmann::ordered_json record;
    record["width"] = state.width;
    record["height"] = state.height;
    // A position is written only when both halves are present, which matches recordFrom's pair
    // rule, so a saved file reads back to the same state.
    if (state.x && state.y) {
      record["x"] = *state.x;
      record["y"] = *state.y;
    }
    if (state.prevX && state.prevY) {
      record["prev_x"] = *state.prevX;
      record["prev_y"] = *state.prevY;
    }
    record["maximized"] = state.maximized;
    record["visible"] = state.visible;
    record["decorated"] = state.decorated;
    record["fullscreen"] = state.fullscreen;
    doc[label] = std::move(record);
  }
  return doc.dump(2) + "\n";
}

WindowState windowStateFor(const WindowStates& states, std::string_view label,
                           const WindowState& defaults) {
  const auto found = states.find(label);
  return found == states.end() ? defaults : found->second;
}

void noteWindowGeometry(WindowState& state, int x, int y, int width, int height, bool maximized,
                        bool fullscreen) {
  state.maximized = maximized;
  state.fullscreen = fullscreen;
  state.x = x;
  state.y = y;
  // While the window is maximized or fullscreen, prevX, prevY and the size keep the last values of
  // the normal window; x and y still follow the reported geometry.
  if (maximized || fullscreen) return;
  state.prevX = x;
  state.prevY = y;
  // A zero or negative size from the caller leaves the saved size unchanged.
  if (width > 0 && height > 0) {
    state.width = width;
    state.height = height;
  }
}

bool overlapsScreen(const ScreenArea& window, const std::vector<ScreenArea>& monitors) {
  // Enough of the title bar's width and height to take hold of it.
  constexpr std::int64_t kGrip = 48;
  // A window counts as on screen when its intersection with a single monitor is at least 48 by 48;
  // overlaps with two monitors are not added together. The sums are taken in 64 bits so x + width
  // cannot overflow. Example: a window at x = -100 with width 120, against a monitor starting at
  // 0, overlaps only 20 wide, so it fails there.
  for (const auto& monitor : monitors) {
    const std::int64_t left = std::max<std::int64_t>(window.x, monitor.x);
    const std::int64_t top = std::max<std::int64_t>(window.y, monitor.y);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(window.x) + window.width,
                                                      std::int64_t(monitor.x) + monitor.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(window.y) + window.height,
                                                       std::int64_t(monitor.y) + monitor.height);
    if (right - left >= kGrip && bottom - top >= kGrip) return true;
  }
  return false;
}

WindowStates readWindowStateFile(const std::string& path, const WindowState& defaults) {
  std::error_code error;
  // The size is checked before anything is read. A missing, unreadable or oversized file gives an
  // empty map, so every window gets its defaults.
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileSize) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parseWindowStates(text.str(), defaults);
}

std::string writeWindowStateFile(const std::string& path, const WindowStates& states) {
  const std::filesystem::path target(path);
  std::error_code error;
  if (target.has_parent_path()) {
    error = createPrivateDirectories(target.parent_path().string());
    if (error) return "cannot create " + target.parent_path().string() + ": " + error.message();
  }
  const std::string text = serializeWindowStates(states);
  // mkstemp needs a writable, NUL-terminated buffer. The template puts the temporary file beside
  // the target, in the same directory, so the rename below replaces the target in one step.
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return errnoText("cannot create a temporary file beside " + path);
  const std::string temporary(name.data());
  // errnoText reads errno when it is called, so each message is built before close or unlink can
  // change errno.
  const auto fail = [&](const std::string& what) {
    std::string message = errnoText(what);
    ::close(fd);
    ::unlink(temporary.c_str());
    return message;
  };
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail("cannot write " + temporary);
    data += written;
    left -= size_t(written);
  }
  // The data is synced before the rename, so after a crash the path holds either the old file or
  // the complete new one.
  if (::fsync(fd) != 0) return fail("cannot flush " + temporary);
  // A failed close does not go through fail, because fail would close the descriptor a second
  // time.
  if (::close(fd) != 0) {
    std::string message = errnoText("cannot close " + temporary);
    ::unlink(temporary.c_str());
    return message;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string message = errnoText("cannot replace " + path);
    ::unlink(temporary.c_str());
    return message;
  }
  // The rename itself reaches the disk only with its directory.
  const std::string directory =
      target.has_parent_path() ? target.parent_path().string() : std::string(".");
  // A failure to open or sync the directory is ignored, because the file has already been
  // replaced.
  const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    ::fsync(directoryFd);
    ::close(directoryFd);
  }
  return {};
}

}  // namespace skvo::core
