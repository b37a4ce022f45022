// The Encoding Standard's shared UTF-16 decoder (UTF-16LE and UTF-16BE), replacement mode.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/charset/charset.h"
#include "core/charset/utf8_output.h"

namespace skvo::core {

namespace {

using charset_detail::kChunkInput;
using charset_detail::kScratchSize;
using charset_detail::putCodePoint;
using charset_detail::putReplacement;

template <bool kLittleEndian>
std::uint32_t codeUnitAt(const unsigned char* p) {
  if constexpr (kLittleEndian) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
  } else {
    return (static_cast<std::uint32_t>(p[0]) << 8) | static_cast<std::uint32_t>(p[1]);
  }
}

// Bits that must be clear in eight input bytes (read as a host-order 64-bit word) for them to
// be four ASCII code units; 0 when the host order has no fast path.
template <bool kLittleEndian>
constexpr std::uint64_t asciiUnitsMask() {
  if constexpr (std::endian::native == std::endian::little) {
    return kLittleEndian ? 0xFF80FF80FF80FF80ULL : 0x80FF80FF80FF80FFULL;
  } else if constexpr (std::endian::native == std::endian::big) {
    return kLittleEndian ? 0x80FF80FF80FF80FFULL : 0xFF80FF80FF80FF80ULL;
  } else {
    return 0;
  }
}

// Follows the standard's algorithm: a lead surrogate followed by anything but a trail
// surrogate is an error and the code unit after it is decoded afresh; a lone trail surrogate
// is an error; at the end of the input, a pending odd byte and/or a pending lead surrogate
// together make one error.
template <bool kLittleEndian>
std::size_t decodeUtf16(std::string_view bytes, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // Every two input bytes give at most three output bytes (CJK text); ASCII gives one.
  charset_detail::reserveFor(out, n / 2 * 3 + 3);
  constexpr std::uint64_t kAsciiMask = asciiUnitsMask<kLittleEndian>();
  constexpr std::size_t kLowByte = kLittleEndian ? 0 : 1;

  char scratch[kScratchSize];
  std::size_t errors = 0;
  std::size_t i = 0;
  while (i + 1 < n) {
    char* p = scratch;
    const std::size_t stop = std::min(n - 1, i + kChunkInput);
    while (i < stop) {
      if constexpr (kAsciiMask != 0) {
        if (i + 8 <= n) {
          std::uint64_t word;
          std::memcpy(&word, s + i, 8);
          if ((word & kAsciiMask) == 0) {
            p[0] = static_cast<char>(s[i + kLowByte]);
            p[1] = static_cast<char>(s[i + 2 + kLowByte]);
            p[2] = static_cast<char>(s[i + 4 + kLowByte]);
            p[3] = static_cast<char>(s[i + 6 + kLowByte]);
            p += 4;
            i += 8;
            continue;
          }
        }
      }
      const std::uint32_t unit = codeUnitAt<kLittleEndian>(s + i);
      if ((unit & 0xF800) != 0xD800) {
        p = putCodePoint(p, unit);
        i += 2;
      } else if (unit <= 0xDBFF) {
        if (i + 3 < n) {
          const std::uint32_t next = codeUnitAt<kLittleEndian>(s + i + 2);
          if ((next & 0xFC00) == 0xDC00) {
            p = putCodePoint(p, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            i += 4;
          } else {
            p = putReplacement(p);  // the next unit is decoded on its own
            ++errors;
            i += 2;
          }
        } else {
          // The input ends after the lead surrogate (perhaps with one more byte): one error.
          p = putReplacement(p);
          ++errors;
          i = n;
        }
      } else {
        p = putReplacement(p);  // trail surrogate without a lead
        ++errors;
        i += 2;
      }
    }
    out.append(scratch, static_cast<std::size_t>(p - scratch));
  }
  if (i < n) {  // one byte left over: half a code unit
    out.append(charset_detail::kReplacementUtf8);
    ++errors;
  }
  return errors;
}

}  // namespace

std::size_t decodeUtf16Le(std::string_view bytes, std::string& out) {
  return decodeUtf16<true>(bytes, out);
}

std::size_t decodeUtf16Be(std::string_view bytes, std::string& out) {
  return decodeUtf16<false>(bytes, out);
}

}  // namespace skvo::core
