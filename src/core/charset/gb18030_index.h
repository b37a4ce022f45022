#pragma once

// The Encoding Standard's gb18030 indexes as C++ tables. The definitions are generated at
// build time by tools/gb18030_table_gen.cpp from third_party/whatwg/index-gb18030.txt and
// index-gb18030-ranges.txt (generated/core/charset/gb18030_index_data.cpp in the build tree).

#include <cstddef>
#include <cstdint>

namespace skvo::core::gb18030_index {

// index gb18030: one BMP code point for every pointer 0 .. kIndexSize-1. The standard's index
// defines all 126 lead bytes x 190 trail bytes, so a two-byte pointer always has a code point.
inline constexpr std::size_t kIndexSize = std::size_t{126} * 190;
extern const std::uint16_t kIndex[kIndexSize];

// index gb18030 ranges: (pointer, code point) pairs, pointers strictly ascending from 0.
inline constexpr std::size_t kRangeCount = 207;
extern const std::uint32_t kRangePointers[kRangeCount];
extern const std::uint32_t kRangeCodePoints[kRangeCount];

}  // namespace skvo::core::gb18030_index
