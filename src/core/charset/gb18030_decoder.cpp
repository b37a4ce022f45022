// The Encoding Standard's gb18030 decoder (also the GBK decoder), replacement mode, built
// from the standard's own indexes (gb18030_index.h) rather than from ICU, whose tables differ
// from the standard for byte 80, for A3 A0 and for the GB18030-2022 changes.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/charset/charset.h"
#include "core/charset/gb18030_index.h"
#include "core/charset/utf8_output.h"

namespace skvo::core {

namespace {

using charset_detail::kChunkInput;
using charset_detail::kScratchSize;
using charset_detail::putCodePoint;
using charset_detail::putReplacement;

constexpr std::uint32_t kNoCodePoint = 0xFFFFFFFF;

// "index gb18030 ranges code point" of the standard.
std::uint32_t rangesCodePoint(std::uint32_t pointer) {
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return kNoCodePoint;
  if (pointer == 7457) return 0xE7C7;
  const std::uint32_t* begin = gb18030_index::kRangePointers;
  const std::uint32_t* end = begin + gb18030_index::kRangeCount;
  // The last range whose pointer is <= `pointer`; the first range starts at pointer 0.
  const std::size_t range =
      static_cast<std::size_t>(std::upper_bound(begin, end, pointer) - begin) - 1;
  return gb18030_index::kRangeCodePoints[range] + pointer - gb18030_index::kRangePointers[range];
}

constexpr bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

}  // namespace

// The standard describes the decoder as a state machine over a byte queue with bytes pushed
// back ("prepend to ioQueue"). With the whole input in memory the same behaviour is a scan in
// which an error either consumes the bytes the state machine would have consumed or resumes at
// the first byte it would have pushed back. At the end of the input an incomplete sequence of
// any length is one error.
std::size_t decodeGb18030(std::string_view bytes, std::string& out) {
  static_assert(gb18030_index::kIndexSize == std::size_t{126} * 190,
                "two-byte pointers index kIndex");
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // Two-byte characters (the bulk of Chinese text) become three UTF-8 bytes.
  charset_detail::reserveFor(out, n + n / 2 + 4);

  char scratch[kScratchSize];
  std::size_t errors = 0;
  std::size_t i = 0;
  auto fail = [&](char* p) {
    ++errors;
    return putReplacement(p);
  };
  while (i < n) {
    char* p = scratch;
    const std::size_t stop = std::min(n, i + kChunkInput);
    while (i < stop) {
      const unsigned char lead = s[i];
      if (lead < 0x80) {
        if (i + 8 <= n) {
          std::uint64_t word;
          std::memcpy(&word, s + i, 8);
          if ((word & kHighBits) == 0) {
            std::memcpy(p, s + i, 8);
            p += 8;
            i += 8;
            continue;
          }
        }
        *p++ = static_cast<char>(lead);
        ++i;
        continue;
      }
      if (lead == 0x80) {
        p = putCodePoint(p, 0x20AC);
        ++i;
        continue;
      }
      if (lead == 0xFF) {
        p = fail(p);
        ++i;
        continue;
      }
      // lead is 81..FE.
      if (i + 1 >= n) {
        p = fail(p);
        i = n;
        break;
      }
      const unsigned char second = s[i + 1];
      if (inRange(second, 0x30, 0x39)) {
        // Four-byte sequence: lead, 30..39, 81..FE, 30..39.
        if (i + 2 >= n) {
          p = fail(p);
          i = n;
          break;
        }
        const unsigned char third = s[i + 2];
        if (!inRange(third, 0x81, 0xFE)) {
          p = fail(p);
          i += 1;  // resume at `second`
          continue;
        }
        if (i + 3 >= n) {
          p = fail(p);
          i = n;
          break;
        }
        const unsigned char fourth = s[i + 3];
        if (!inRange(fourth, 0x30, 0x39)) {
          p = fail(p);
          i += 1;  // resume at `second`
          continue;
        }
        const std::uint32_t pointer = ((lead - 0x81u) * 10 + (second - 0x30u)) * 1260 +
                                      (third - 0x81u) * 10 + (fourth - 0x30u);
        const std::uint32_t codePoint = rangesCodePoint(pointer);
        p = codePoint == kNoCodePoint ? fail(p) : putCodePoint(p, codePoint);
        i += 4;
        continue;
      }
      if (inRange(second, 0x40, 0x7E) || inRange(second, 0x80, 0xFE)) {
        const std::uint32_t pointer =
            (lead - 0x81u) * 190 + (second - (second < 0x7F ? 0x40u : 0x41u));
        p = putCodePoint(p, gb18030_index::kIndex[pointer]);
        i += 2;
        continue;
      }
      p = fail(p);
      i += second < 0x80 ? 1 : 2;  // an ASCII byte is decoded afresh
    }
    out.append(scratch, static_cast<std::size_t>(p - scratch));
  }
  return errors;
}

}  // namespace skvo::core
