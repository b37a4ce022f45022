#pragma once

#include <optional>
#include <string>

namespace skvo::core {

// What the core needs from the window shell. Implementations live in a shell
// backend; the core never sees a platform type.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Emits an application-wide event. Callable from any thread; the shell
  // marshals to its UI thread. Delivery failures are swallowed by design.
  virtual void emit(const std::string& event, const std::string& jsonPayload) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the URL to the system handler without waiting for it. Answers the
  // platform's description of the failure when the handler cannot be started.
  virtual std::optional<std::string> open(const std::string& url) = 0;
};

}  // namespace skvo::core
