#pragma once

// Internal helpers of the decoders: writing code points as UTF-8 into a caller-provided
// buffer. The decoders write into a fixed scratch buffer per input chunk (no per-character
// allocation, no capacity checks per character) and append each chunk to the output string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/charset/memory_hint.h"

namespace skvo::core::charset_detail {

inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// Writes `codePoint` (a scalar value, not a surrogate) and answers the position after it.
inline char* putCodePoint(char* p, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    *p++ = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *p++ = static_cast<char>(0xC0 | (codePoint >> 6));
    *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (codePoint >> 12));
    *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (codePoint >> 18));
    *p++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return p;
}

inline char* putReplacement(char* p) {
  p[0] = kReplacementUtf8[0];
  p[1] = kReplacementUtf8[1];
  p[2] = kReplacementUtf8[2];
  return p + 3;
}

// Input bytes a decoder handles per chunk before appending the chunk's output. Every decoder
// here writes at most 3 output bytes per input byte, and a chunk may run past its nominal end
// by at most kChunkOverrun bytes (the rest of the sequence that starts inside it).
inline constexpr std::size_t kChunkInput = 8192;
inline constexpr std::size_t kChunkOverrun = 8;
inline constexpr std::size_t kScratchSize = (kChunkInput + kChunkOverrun) * 3;

// Room for the whole output up front, so that a large document grows its string once.
inline void reserveFor(std::string& out, std::size_t expectedBytes) {
  if (out.capacity() - out.size() >= expectedBytes) return;
  out.reserve(out.size() + expectedBytes);
  adviseHugePages(out.data() + out.size(), out.capacity() - out.size());
}

}  // namespace skvo::core::charset_detail
