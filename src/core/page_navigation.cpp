#include "core/page_navigation.h"

namespace skvo::core {

namespace {

std::string_view withoutFragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

bool PageNavigation::allow(std::string_view target, std::string_view current) {
  if (!entryLoaded_) {
    entryLoaded_ = target == entry_;
    return entryLoaded_;
  }
  // Without a fragment the same address would load the document again.
  return target.find('#') != std::string_view::npos && !current.empty() &&
         withoutFragment(target) == withoutFragment(current);
}

}  // namespace skvo::core
