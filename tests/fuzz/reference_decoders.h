/*
 * Encodes code points as UTF-8 and decodes UTF-8 and UTF-16 byte strings into UTF-8 text, marking
 * each error with U+FFFD. Both decoders keep their partial state in locals across one forward pass
 * and hand every finished code point to appendUtf8, so all output bytes are built in one place.
 */
#pragma once

// The Encoding Standard's UTF-8 and UTF-16 decoders transcribed step by step,
// as slow and plain as the text, for a differential check of the real ones.

#include <cstdint>
#include <string>
#include <string_view>

namespace skvo::fuzz {

// Picks the length from the value: U+FFFD is below 0x10000, so it becomes the three bytes EF BF
// BD.
inline void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline constexpr std::uint32_t kReplacement = 0xFFFD;

// "UTF-8 decoder", replacement mode; the byte that ends a bad sequence is
// looked at again ("prepend byte to stream").
inline std::string referenceUtf8(std::string_view bytes) {
  std::string out;
  std::uint32_t codePoint = 0;
  // seen counts the continuation bytes read so far out of the needed ones; lower and upper bound
  // the next continuation byte.
  int seen = 0;
  int needed = 0;
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (needed == 0) {
      ++i;
      if (byte <= 0x7F) {
        appendUtf8(out, byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        codePoint = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // Narrowing the first continuation range turns away overlong forms, surrogates and values
        // past U+10FFFF: after E0, a next byte of 0x80 is below 0xA0 and is refused.
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        codePoint = byte & 0xF;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        codePoint = byte & 0x7;
      } else {
        appendUtf8(out, kReplacement);
      }
      continue;
    }
    // For E2 then 0x28, the 0x28 is out of range: one U+FFFD is written, i stays put, and on the
    // next pass the 0x28 comes out as "(".
    if (byte < lower || byte > upper) {
      codePoint = 0;
      needed = 0;
      seen = 0;
      lower = 0x80;
      upper = 0xBF;
      appendUtf8(out, kReplacement);
      continue;  // the byte is read again
    }
    ++i;
    // Only the first continuation byte has narrowed bounds, so they go back to 80 to BF for the
    // rest.
    lower = 0x80;
    upper = 0xBF;
    codePoint = (codePoint << 6) | (byte & 0x3F);
    if (++seen == needed) {
      appendUtf8(out, codePoint);
      codePoint = 0;
      needed = 0;
      seen = 0;
    }
  }
  // A sequence cut off by the end of the input gives a single U+FFFD, however many bytes it still
  // needed.
  if (needed != 0) appendUtf8(out, kReplacement);
  return out;
}

// "shared UTF-16 decoder", replacement mode.
inline std::string referenceUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  int leadByte = -1;
  int leadSurrogate = -1;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);
    if (leadByte < 0) {
      leadByte = byte;
      continue;
    }
    // Bytes 00 41 give the unit 0x0041 big-endian and 0x4100 little-endian.
    const std::uint32_t unit = bigEndian ? (static_cast<std::uint32_t>(leadByte) << 8) | byte
                                         : (static_cast<std::uint32_t>(byte) << 8) | leadByte;
    leadByte = -1;
    if (leadSurrogate >= 0) {
      const auto lead = static_cast<std::uint32_t>(leadSurrogate);
      leadSurrogate = -1;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      // The unit is pushed back: decoded on its own below.
      appendUtf8(out, kReplacement);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      leadSurrogate = static_cast<int>(unit);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  // A lone trailing byte, an unpaired lead surrogate, or both at once, give exactly one U+FFFD.
  if (leadByte >= 0 || leadSurrogate >= 0) appendUtf8(out, kReplacement);
  return out;
}

}  // namespace skvo::fuzz
