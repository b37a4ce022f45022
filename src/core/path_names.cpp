#include "core/path_names.h"

#include <optional>

#include "core/text_utils.h"

namespace skvo::core {

namespace {

// A path library's component split on Unix, as far as file_name() and parent() need it.
// The part of the path before its first "normal" component: the root "/", or a leading "."
// of a relative path such as "./a" (which such a library keeps as a component of its own).
std::size_t lengthBeforeBody(std::string_view path) {
  if (!path.empty() && path[0] == '/') return 1;
  if (path == "." || startsWith(path, "./")) return 1;
  return 0;
}

struct Component {
  std::size_t consumed;  // the component and the slash before it, if any
  std::string_view text;
};

// The component that ends at `end`, parsed backwards from there.
Component componentBefore(std::string_view path, std::size_t bodyStart, std::size_t end) {
  const std::string_view body = path.substr(bodyStart, end - bodyStart);
  const std::size_t slash = body.rfind('/');
  if (slash == std::string_view::npos) return {body.size(), body};
  return {body.size() - slash, body.substr(slash + 1)};
}

// Empty components (from repeated or trailing slashes) and "." are not components.
bool isSkipped(std::string_view component) { return component.empty() || component == "."; }

struct LastComponent {
  std::string_view text;  // a name or ".."
  std::size_t start;      // where the text before it ends
};

std::optional<LastComponent> lastComponent(std::string_view path) {
  const std::size_t bodyStart = lengthBeforeBody(path);
  std::size_t end = path.size();
  while (end > bodyStart) {
    const Component component = componentBefore(path, bodyStart, end);
    end -= component.consumed;
    if (!isSkipped(component.text)) return LastComponent{component.text, end};
  }
  return std::nullopt;
}

}  // namespace

std::string pathFileName(std::string_view path) {
  const std::optional<LastComponent> last = lastComponent(path);
  if (!last || last->text == "..") return {};
  return std::string(last->text);
}

std::string pathParent(std::string_view path) {
  const std::optional<LastComponent> last = lastComponent(path);
  if (!last) return {};  // "", "/", "." and the like have no parent
  const std::size_t bodyStart = lengthBeforeBody(path);
  std::size_t end = last->start;
  while (end > bodyStart) {
    const Component component = componentBefore(path, bodyStart, end);
    if (!isSkipped(component.text)) break;
    end -= component.consumed;
  }
  return std::string(path.substr(0, end));
}

}  // namespace skvo::core
