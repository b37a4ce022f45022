#pragma once

#include <webkit2/webkit2.h>

#include "core/page_restore.h"

namespace skvo::shell::gtk {

// When the view's web process ends (a crash, the memory limit, a kill), the
// window would keep its last picture and answer nothing. Tells `keeper` why it
// ended and loads the page again, which asks the keeper what to restore.
// `keeper` must outlive the view.
void bringPageBackWhenItsProcessEnds(WebKitWebView* view, core::PageKeeper& keeper);

}  // namespace skvo::shell::gtk
