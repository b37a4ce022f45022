#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace skvo::core {

// Where the view may go. The page is one document for the life of the window:
// everything it shows comes through the bridge, so any other navigation (a
// document's link or image-map area to the page's own files, a reload, a form)
// would only drop the open document or show the page's own sources in its place.
class PageNavigation {
 public:
  explicit PageNavigation(std::string entryUri) : entry_(std::move(entryUri)) {}

  // Whether the view, showing `current` (empty before anything was loaded), may
  // go to `target`: the entry document once, for its first load, and afterwards
  // only to another fragment of the document shown.
  [[nodiscard]] bool allow(std::string_view target, std::string_view current);

  // The page's process ended and the host loads the entry document again: that
  // one load is allowed once more, as at the first start.
  void expectEntryAgain() { entryLoaded_ = false; }
  [[nodiscard]] const std::string& entry() const { return entry_; }

 private:
  std::string entry_;
  bool entryLoaded_ = false;
};

}  // namespace skvo::core
