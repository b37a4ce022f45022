#pragma once

#include "core/host_ports.h"

namespace skvo::shell::gtk {

// Starts xdg-open with the URL as its one argument: no shell, no waiting.
class SystemUrlOpener final : public core::UrlOpener {
 public:
  std::optional<std::string> open(const std::string& url) override;
};

}  // namespace skvo::shell::gtk
