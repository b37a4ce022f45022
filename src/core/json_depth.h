#pragma once

#include <cstddef>
#include <string_view>

namespace skvo::core {

// Whether the JSON text opens more than `limit` arrays and objects inside one
// another, found by a scan of the text alone (brackets inside strings do not
// count). Run before parsing, it bounds what the parser, the copies and the
// destruction of the value recurse through. For text that is not JSON the
// scan covers at least what a parser would read before it stops.
[[nodiscard]] bool jsonNestsDeeperThan(std::string_view text, std::size_t limit);

}  // namespace skvo::core
