// Hand-written cases for the decoders and the decode algorithm, and a differential test
// against literal transliterations of the Encoding Standard's decoder state machines (byte
// queue, "prepend to ioQueue", end-of-queue), on long random inputs that cross the fast
// decoders' chunk boundaries.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "charset_test_util.h"
#include "core/charset/charset.h"
#include "core/text_utils.h"

namespace skvo::core {
namespace {

using testing::escaped;
using testing::toUtf8;
using namespace std::string_literals;

// U+FFFD in UTF-8; every decoding error is expected to add this sequence exactly once, as
// runReference does.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(CharsetDecode, EncodingNames) {
  EXPECT_EQ(encodingName(TextEncoding::kUtf8), "UTF-8");
  EXPECT_EQ(encodingName(TextEncoding::kUtf16Le), "UTF-16LE");
  EXPECT_EQ(encodingName(TextEncoding::kUtf16Be), "UTF-16BE");
  EXPECT_EQ(encodingName(TextEncoding::kGb18030), "gb18030");
}

// Each row gives the input, the requested encoding, the expected text and the encoding the result
// must report. A mark overrides the request: EF BB BF with gb18030 requested reports UTF-8 and
// leaves empty text.
TEST(CharsetDecode, BomSniffing) {
  struct Case {
    std::string bytes;
    TextEncoding requested;
    std::string text;
    TextEncoding used;
  };
  using E = TextEncoding;
  const Case cases[] = {
      {"", E::kGb18030, "", E::kGb18030},
      {"abc", E::kGb18030, "abc", E::kGb18030},
      {"\xEF\xBB\xBF", E::kGb18030, "", E::kUtf8},
      {"\xEF\xBB\xBF\xE4\xB8\xAD", E::kUtf16Le, "\xE4\xB8\xAD", E::kUtf8},
      {"\xFF\xFE", E::kUtf8, "", E::kUtf16Le},
      {"\xFF\xFE\x61\x00"s, E::kGb18030, "a", E::kUtf16Le},
      {"\xFE\xFF\x00\x61"s, E::kUtf16Le, "a", E::kUtf16Be},
      {"\xFE\xFF", E::kGb18030, "", E::kUtf16Be},
      // The mark is sniffed once; a second one is text (U+FEFF).
      {"\xEF\xBB\xBF\xEF\xBB\xBF", E::kUtf8, "\xEF\xBB\xBF", E::kUtf8},
      {"\xFF\xFE\xFF\xFE", E::kUtf8, "\xEF\xBB\xBF", E::kUtf16Le},
      // Truncated marks are not marks.
      {"\xEF\xBB", E::kUtf8, kReplacement, E::kUtf8},
      {"\xFF", E::kUtf16Le, kReplacement, E::kUtf16Le},
      {"\xFE", E::kGb18030, kReplacement, E::kGb18030},
  };
  // Both overloads must agree: the view overload, and the owning overload at offset 0.
  for (const Case& c : cases) {
    const DecodedText viewed = decodeText(std::string_view(c.bytes), c.requested);
    EXPECT_EQ(viewed.text, c.text) << escaped(viewed.text);
    EXPECT_EQ(viewed.encoding, c.used);
    const DecodedText owned = decodeText(std::string(c.bytes), 0, c.requested);
    EXPECT_EQ(owned.text, c.text);
    EXPECT_EQ(owned.encoding, c.used);
  }
}

// Sniffing starts at the offset, so the mark after "xx" is still recognised and stripped.
TEST(CharsetDecode, OwningOverloadDecodesFromTheOffset) {
  EXPECT_EQ(decodeText(std::string("xx\xEF\xBB\xBF"
                                   "abc"),
                       2, TextEncoding::kGb18030)
                .text,
            "abc");
  EXPECT_EQ(decodeText("xx\xFF\xFE\x61\x00"s, 2, TextEncoding::kUtf8).text, "a");
  EXPECT_EQ(decodeText(std::string("xx\xE9"), 2, TextEncoding::kUtf8).text, kReplacement);
  // An offset past the end (7 into 3 bytes) must give empty text, not an error.
  EXPECT_EQ(decodeText(std::string("abc"), 7, TextEncoding::kUtf8).text, "");
}

// A 1 MiB buffer that starts with a UTF-8 mark. The result is expected to reuse the same
// allocation, with the mark removed in place, so it is 2^20 - 3 bytes long.
TEST(CharsetDecode, ValidUtf8KeepsItsStorage) {
  std::string buffer(1 << 20, 'x');
  buffer.replace(0, 3, "\xEF\xBB\xBF");
  const char* storage = buffer.data();
  const DecodedText decoded = decodeText(std::move(buffer), 0, TextEncoding::kUtf8);
  EXPECT_EQ(decoded.text.data(), storage);  // moved, not copied
  EXPECT_EQ(decoded.text.size(), (1u << 20) - 3);
  EXPECT_EQ(decoded.errors, 0u);
}

TEST(CharsetDecode, Utf16OddLengthEndsInOneReplacement) {
  std::string out;
  // "a\0b\0" decode normally; the fifth byte is half a unit and becomes one replacement.
  EXPECT_EQ(decodeUtf16Le(std::string("a\0b\0c", 5), out), 1u);
  EXPECT_EQ(out, "ab" + kReplacement);
  out.clear();
  EXPECT_EQ(decodeUtf16Be(std::string("\0a\0b\0", 5), out), 1u);
  EXPECT_EQ(out, "ab" + kReplacement);
  // A lead surrogate and half a code unit pending at the end: still one error.
  out.clear();
  // After "a" come D83D, a lead surrogate, and one stray byte. They must be reported together as a
  // single error, as referenceUtf16 does at end of input.
  EXPECT_EQ(decodeUtf16Le(std::string("a\0\x3D\xD8\x00", 5), out), 1u);
  EXPECT_EQ(out, "a" + kReplacement);
}

TEST(CharsetDecode, Utf16Surrogates) {
  std::string out;
  // D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  decodeUtf16Le(std::string("\x3D\xD8\x00\xDE", 4), out);  // U+1F600
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
  out.clear();
  // A lead followed by a non-trail: the lead is an error, the unit after it is decoded.
  decodeUtf16Le(std::string("\x3D\xD8\x41\x00", 4), out);
  EXPECT_EQ(out, kReplacement + "A");
  out.clear();
  // The first lead meets another lead, so it is an error. The second lead then pairs with DE00.
  decodeUtf16Le(std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), out);
  EXPECT_EQ(out, kReplacement + "\xF0\x9F\x98\x80");
  out.clear();
  // Big-endian DC00 is a trail with no lead: one error, then 0041 decodes as "A".
  EXPECT_EQ(decodeUtf16Be(std::string("\xDC\x00\x00\x41", 4), out), 1u);  // lone trail
  EXPECT_EQ(out, kReplacement + "A");
}

TEST(CharsetDecode, DecodersAppend) {
  std::string out = "kept:";
  // Both calls append to out; neither clears what is already there.
  decodeGb18030("\xD6\xD0", out);
  decodeUtf8("\xE6\x96\x87", out);
  EXPECT_EQ(out, "kept:\xE4\xB8\xAD\xE6\x96\x87");
}

TEST(CharsetDecode, ValidUtf8PrefixLength) {
  EXPECT_EQ(validUtf8PrefixLength(""), 0u);
  EXPECT_EQ(validUtf8PrefixLength("abc"), 3u);
  // The prefix ends before a sequence that is cut off, even at the very end of the input.
  EXPECT_EQ(validUtf8PrefixLength("abc\xE4\xB8"), 3u);  // truncated at the end
  EXPECT_EQ(validUtf8PrefixLength("ab\xE4\xB8\xAD\xFF"), 5u);
  // ED A0 80 would encode a surrogate, so no byte of it counts.
  EXPECT_EQ(validUtf8PrefixLength("\xED\xA0\x80"), 0u);  // surrogate
  // C0 80 is an overlong form, so only the 100 ASCII bytes count.
  EXPECT_EQ(validUtf8PrefixLength(std::string(100, 'a') + "\xC0\x80"), 100u);
}

// The valid prefix, the plain way: sequence by sequence, bounds as in the standard.
std::size_t referenceValidPrefix(const std::string& bytes) {
  // Walks lead by lead and returns the index of the first lead whose sequence is invalid or
  // incomplete.
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned c = s[i];
    std::size_t need = 0;
    // Default continuation range. Only the second byte of some sequences narrows it.
    unsigned lower = 0x80, upper = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      // E0 needs at least A0 next, which rules out overlong forms. ED stops at 9F, which rules out
      // surrogates.
      lower = c == 0xE0 ? 0xA0 : 0x80;
      upper = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      // F0 needs at least 90 (overlong). F4 stops at 8F, which keeps code points at or below
      // U+10FFFF.
      lower = c == 0xF0 ? 0x90 : 0x80;
      upper = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return i;
    }
    // Fewer than need bytes after the lead means a truncated sequence. For "abc\xE4\xB8": i=3,
    // size-i=2, need=2, so it returns 3.
    if (bytes.size() - i <= need || s[i + 1] < lower || s[i + 1] > upper) return i;
    // Bytes after the second only need the generic range 80..BF.
    for (std::size_t k = 2; k <= need; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return i;
    }
    i += need + 1;
  }
  return bytes.size();
}

TEST(CharsetDecode, ValidUtf8PrefixLengthOnRandomText) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::uint32_t> bmp(0x80, 0xFFFF);
  std::uniform_int_distribution<std::uint32_t> astral(0x10000, 0x10FFFF);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 3000; ++round) {
    // Well-formed text of mixed ASCII runs and other characters...
    std::string text;
    // Target length runs from 1 up to 1 + 99*7 = 694, varying with the round.
    const std::size_t length = 1 + static_cast<std::size_t>(percent(random)) * (round % 7 + 1);
    while (text.size() < length) {
      const int kind = percent(random);
      if (kind < 50) {
        text.append(static_cast<std::size_t>(1 + percent(random) % 20), 'a');
      } else {
        std::uint32_t codePoint = kind < 90 ? bmp(random) : astral(random);
        // Surrogates would be encoded by toUtf8 as ill-formed bytes. They are replaced so that
        // undamaged text stays well-formed.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint = 0xFFFD;
        text += toUtf8(codePoint);
      }
    }
    // ...then, mostly, damaged in one place: a byte changed, or the end cut off.
    const int damage = percent(random);
    if (damage < 60) {
      // text is never empty here, because length is at least 1, so the range is valid.
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
      text[at] = static_cast<char>(anyByte(random));
    } else if (damage < 80) {
      text.resize(std::uniform_int_distribution<std::size_t>(0, text.size())(random));
    }
    ASSERT_EQ(validUtf8PrefixLength(text), referenceValidPrefix(text)) << escaped(text);
    // A prefix covering the whole text must coincide with isValidUtf8.
    ASSERT_EQ(validUtf8PrefixLength(text) == text.size(), isValidUtf8(text));
  }
}

// --- Reference decoders: the standard's algorithms, step by step -------------------------

using Handler = std::function<std::optional<std::uint32_t>(
    std::optional<std::uint8_t> byte, std::deque<int>& queue, bool& error, bool& finished)>;

// Errors of the last reference run.
std::size_t referenceErrors = 0;

// Runs a decoder handler over the input the way the standard's "process a queue" does, in
// replacement mode.
std::string runReference(const std::string& input, const Handler& handler) {
  // Ints, not chars, so that pushed-back values and input bytes share one queue.
  std::deque<int> queue(input.begin(), input.end());
  // char may be signed. Masking turns bytes 80..FF into 128..255 rather than negative values.
  for (int& b : queue) b &= 0xFF;
  std::string out;
  referenceErrors = 0;
  for (;;) {
    // An empty optional stands for end-of-queue. The handler is then called again with no byte
    // until it reports finished.
    std::optional<std::uint8_t> byte;
    if (!queue.empty()) {
      byte = static_cast<std::uint8_t>(queue.front());
      queue.pop_front();
    }
    bool error = false;
    bool finished = false;
    const std::optional<std::uint32_t> codePoint = handler(byte, queue, error, finished);
    // The replacement goes out before any code point from the same call.
    if (error) {
      out += kReplacement;
      ++referenceErrors;
    }
    if (codePoint) out += toUtf8(*codePoint);
    // An end-of-queue call that reports an error loops once more. The handler has reset its state
    // by then and sets finished. For "\xE4" that takes three calls.
    if (finished || (!byte && !error && !codePoint)) break;
  }
  return out;
}

std::string referenceUtf8(const std::string& input) {
  // Captured by reference, so this state carries across handler calls for the whole run.
  std::uint32_t codePoint = 0, bytesSeen = 0, bytesNeeded = 0, lower = 0x80, upper = 0xBF;
  return runReference(input,
                      [&](std::optional<std::uint8_t> byte, std::deque<int>& queue, bool& error,
                          bool& finished) -> std::optional<std::uint32_t> {
                        // A pending sequence at end of input gives one error, however many bytes
                        // it lacked.
                        if (!byte) {
                          if (bytesNeeded != 0) {
                            bytesNeeded = 0;
                            error = true;
                            return std::nullopt;
                          }
                          finished = true;
                          return std::nullopt;
                        }
                        const std::uint8_t b = *byte;
                        if (bytesNeeded == 0) {
                          if (b <= 0x7F) return b;
                          if (b >= 0xC2 && b <= 0xDF) {
                            bytesNeeded = 1;
                            codePoint = b & 0x1F;
                          } else if (b >= 0xE0 && b <= 0xEF) {
                            if (b == 0xE0) lower = 0xA0;
                            if (b == 0xED) upper = 0x9F;
                            bytesNeeded = 2;
                            codePoint = b & 0xF;
                          } else if (b >= 0xF0 && b <= 0xF4) {
                            if (b == 0xF0) lower = 0x90;
                            if (b == 0xF4) upper = 0x8F;
                            bytesNeeded = 3;
                            codePoint = b & 0x7;
                          } else {
                            // The byte is consumed. It is not pushed back, so only one error
                            // results.
                            error = true;
                          }
                          return std::nullopt;
                        }
                        // An out-of-range continuation aborts the sequence, and the byte is pushed
                        // back to start a new one. E4 41 gives a replacement, then "A".
                        if (b < lower || b > upper) {
                          codePoint = bytesNeeded = bytesSeen = 0;
                          lower = 0x80;
                          upper = 0xBF;
                          queue.push_front(b);
                          error = true;
                          return std::nullopt;
                        }
                        lower = 0x80;
                        upper = 0xBF;
                        codePoint = (codePoint << 6) | (b & 0x3F);
                        // Not all continuation bytes have arrived yet: emit nothing.
                        if (++bytesSeen != bytesNeeded) return std::nullopt;
                        const std::uint32_t result = codePoint;
                        codePoint = bytesNeeded = bytesSeen = 0;
                        return result;
                      });
}

std::string referenceUtf16(const std::string& input, bool littleEndian) {
  // leadByte is the first half of a code unit. leadSurrogate is a high surrogate waiting for its
  // trail.
  std::optional<std::uint8_t> leadByte;
  std::optional<std::uint32_t> leadSurrogate;
  return runReference(input,
                      [&](std::optional<std::uint8_t> byte, std::deque<int>& queue, bool& error,
                          bool& finished) -> std::optional<std::uint32_t> {
                        if (!byte) {
                          // Half a unit or an unpaired lead at the end gives one error in total.
                          if (leadByte || leadSurrogate) {
                            leadByte.reset();
                            leadSurrogate.reset();
                            error = true;
                            return std::nullopt;
                          }
                          finished = true;
                          return std::nullopt;
                        }
                        if (!leadByte) {
                          leadByte = *byte;
                          return std::nullopt;
                        }
                        const std::uint32_t unit =
                            littleEndian ? (*leadByte + (*byte << 8)) : ((*leadByte << 8) + *byte);
                        leadByte.reset();
                        if (leadSurrogate) {
                          const std::uint32_t lead = *leadSurrogate;
                          leadSurrogate.reset();
                          if (unit >= 0xDC00 && unit <= 0xDFFF)
                            return 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00);
                          // A lead followed by a non-trail: the unit's two bytes are pushed back
                          // in their input order, so they decode again with no lead pending. In
                          // little-endian input the low byte came first, so it is pushed last to
                          // land in front.
                          const int byte1 = static_cast<int>(unit >> 8),
                                    byte2 = static_cast<int>(unit & 0xFF);
                          if (littleEndian) {
                            queue.push_front(byte1);
                            queue.push_front(byte2);
                          } else {
                            queue.push_front(byte2);
                            queue.push_front(byte1);
                          }
                          error = true;
                          return std::nullopt;
                        }
                        if (unit >= 0xD800 && unit <= 0xDBFF) {
                          leadSurrogate = unit;
                          return std::nullopt;
                        }
                        // A trail with no lead is consumed as one error.
                        if (unit >= 0xDC00 && unit <= 0xDFFF) {
                          error = true;
                          return std::nullopt;
                        }
                        return unit;
                      });
}

// index maps two-byte pointers to code points. ranges maps the starting pointer of each four-byte
// range to its first code point.
struct Gb18030Indexes {
  std::map<std::uint32_t, std::uint32_t> index;
  std::map<std::uint32_t, std::uint32_t> ranges;
};

// The static local loads both files once and shares them across every reference run.
const Gb18030Indexes& gbIndexes() {
  static const Gb18030Indexes indexes{
      testing::readWhatwgIndex(testing::whatwgIndexPath("index-gb18030.txt")),
      testing::readWhatwgIndex(testing::whatwgIndexPath("index-gb18030-ranges.txt"))};
  return indexes;
}

std::string referenceGb18030(const std::string& input) {
  const Gb18030Indexes& gb = gbIndexes();
  // Zero means unset. The bytes that are stored always start at 30 or 81, so they are never zero.
  std::uint8_t first = 0, second = 0, third = 0;
  return runReference(input,
                      [&](std::optional<std::uint8_t> byte, std::deque<int>& queue, bool& error,
                          bool& finished) -> std::optional<std::uint32_t> {
                        if (!byte) {
                          // Nothing pending: the run ends. Otherwise all pending bytes give a
                          // single error.
                          if (first == 0 && second == 0 && third == 0) {
                            finished = true;
                            return std::nullopt;
                          }
                          first = second = third = 0;
                          error = true;
                          return std::nullopt;
                        }
                        const std::uint8_t b = *byte;
                        if (third != 0) {
                          // The fourth byte is not a digit. b, third and second are pushed back so
                          // that second is decoded next; only first is dropped.
                          if (b < 0x30 || b > 0x39) {
                            queue.push_front(b);
                            queue.push_front(third);
                            queue.push_front(second);
                            first = second = third = 0;
                            error = true;
                            return std::nullopt;
                          }
                          // Example: 84 31 A4 39 gives 3*12600 + 1*1260 + 35*10 + 9 = 39419, the
                          // last pointer below the gap.
                          const std::uint32_t pointer = (first - 0x81) * (10 * 126 * 10) +
                                                        (second - 0x30) * (10 * 126) +
                                                        (third - 0x81) * 10 + b - 0x30;
                          first = second = third = 0;
                          // Pointers 39420 to 188999, and those above 1237575, map to nothing.
                          if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) {
                            error = true;
                            return std::nullopt;
                          }
                          if (pointer == 7457) return 0xE7C7;
                          // upper_bound, then a step back, finds the greatest range start not
                          // above the pointer. The pointer's distance from that start is added to
                          // the start's code point.
                          auto range = gb.ranges.upper_bound(pointer);
                          --range;
                          return range->second + pointer - range->first;
                        }
                        // The third byte must be 81..FE. Otherwise b and second are pushed back
                        // and first is dropped.
                        if (second != 0) {
                          if (b >= 0x81 && b <= 0xFE) {
                            third = b;
                            return std::nullopt;
                          }
                          queue.push_front(b);
                          queue.push_front(second);
                          first = second = 0;
                          error = true;
                          return std::nullopt;
                        }
                        if (first != 0) {
                          // A digit after the lead selects the four-byte form.
                          if (b >= 0x30 && b <= 0x39) {
                            second = b;
                            return std::nullopt;
                          }
                          const std::uint8_t lead = first;
                          first = 0;
                          std::optional<std::uint32_t> pointer;
                          // The offset skips 7F. Trails 40..7E map to 0..62 and 80..FE map to
                          // 63..189, so each lead covers 190 pointers.
                          const std::uint32_t offset = b < 0x7F ? 0x40 : 0x41;
                          if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE))
                            pointer = (lead - 0x81) * 190 + (b - offset);
                          if (pointer) {
                            const auto entry = gb.index.find(*pointer);
                            if (entry != gb.index.end()) return entry->second;
                          }
                          // An ASCII trail is left in the queue to decode on its own. Other bad
                          // trails, such as FF, are consumed with the lead.
                          if (b <= 0x7F) queue.push_front(b);
                          error = true;
                          return std::nullopt;
                        }
                        if (b <= 0x7F) return b;
                        // Lone 80 maps to U+20AC. The index test lists this byte among those
                        // checked.
                        if (b == 0x80) return 0x20AC;
                        if (b >= 0x81 && b <= 0xFE) {
                          first = b;
                          return std::nullopt;
                        }
                        error = true;
                        return std::nullopt;
                      });
}

// Random input that is mostly plausible for the encoding, salted with arbitrary bytes, so that
// both fast paths and every error path are exercised, across chunk boundaries.
std::string randomInput(std::mt19937& random, TextEncoding encoding, std::size_t length) {
  // Draws from the shared generator, so each call continues the seeded sequence and runs are
  // repeatable.
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> choice(0, 99);
  std::uniform_int_distribution<std::uint32_t> bmp(0x80, 0xFFFF);  // surrogates included
  std::uniform_int_distribution<std::uint32_t> astral(0x10000, 0x10FFFF);
  std::string out;
  while (out.size() < length) {
    const int kind = choice(random);
    if (kind < 40) {  // an ASCII run
      const int run = 1 + choice(random) % 24;
      for (int k = 0; k < run; ++k) out.push_back(static_cast<char>(0x20 + choice(random) % 90));
      // For UTF-16 the run just appended is rewritten as two bytes per character, in the target
      // byte order.
      if (encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be) {
        std::string wide;
        for (char c : out.substr(out.size() - run)) {
          wide += encoding == TextEncoding::kUtf16Le ? std::string{c, '\0'} : std::string{'\0', c};
        }
        out.resize(out.size() - run);
        out += wide;
      }
    } else if (kind < 95) {  // a plausible multi-byte character
      switch (encoding) {
        case TextEncoding::kUtf8:
          out += toUtf8(kind < 80 ? bmp(random) : astral(random));
          break;
        case TextEncoding::kUtf16Le:
        case TextEncoding::kUtf16Be: {
          // When kind is 40..59, the high byte is D8..DF, so surrogate pairing and its errors come
          // up often.
          const int b1 = kind < 60 ? 0xD8 + choice(random) % 8 : anyByte(random);
          const int b2 = anyByte(random);
          if (encoding == TextEncoding::kUtf16Le) {
            out += {static_cast<char>(b2), static_cast<char>(b1)};
          } else {
            out += {static_cast<char>(b1), static_cast<char>(b2)};
          }
          break;
        }
        case TextEncoding::kGb18030:
          // A lead byte from 81. Then either digit, lead, digit for a four-byte form, or one trail
          // from 40, which may be the invalid 7F.
          out.push_back(static_cast<char>(0x81 + choice(random) % 126));
          if (kind < 60) {
            out.push_back(static_cast<char>(0x30 + choice(random) % 10));
            out.push_back(static_cast<char>(0x81 + choice(random) % 126));
            out.push_back(static_cast<char>(0x30 + choice(random) % 10));
          } else {
            out.push_back(static_cast<char>(0x40 + choice(random) % 191));
          }
          break;
      }
    } else {  // arbitrary bytes
      const int run = 1 + choice(random) % 3;
      for (int k = 0; k < run; ++k) out.push_back(static_cast<char>(anyByte(random)));
    }
  }
  // Cutting to the exact length can split the last character, so truncated endings are tested as
  // well.
  out.resize(length);
  return out;
}

TEST(CharsetDecode, AgreesWithTheStandardsStateMachines) {
  std::mt19937 random(20240918);
  // Small lengths around powers of two, and lengths on both sides of 8192, place sequences across
  // any boundary the fast decoders use.
  const std::size_t lengths[] = {0,  1,  2,  3,   4,    5,    7,    8,     9,    15,
                                 16, 17, 33, 100, 8191, 8192, 8193, 20000, 40000};
  const struct {
    TextEncoding encoding;
    std::string (*reference)(const std::string&);
  } decoders[] = {
      {TextEncoding::kUtf8, &referenceUtf8},
      {TextEncoding::kUtf16Le, [](const std::string& s) { return referenceUtf16(s, true); }},
      {TextEncoding::kUtf16Be, [](const std::string& s) { return referenceUtf16(s, false); }},
      {TextEncoding::kGb18030, &referenceGb18030},
  };
  for (const auto& decoder : decoders) {
    for (const std::size_t length : lengths) {
      // 200 rounds for short inputs, 4 for long ones.
      for (int round = 0; round < (length < 100 ? 200 : 4); ++round) {
        const std::string input = randomInput(random, decoder.encoding, length);
        std::string actual;
        // The reference machines know nothing of byte-order marks, so the decoder is called
        // without sniffing.
        const std::size_t errors = decodeWithoutBom(decoder.encoding, input, actual);
        const std::string expected = decoder.reference(input);
        ASSERT_EQ(actual, expected)
            << encodingName(decoder.encoding) << " length " << length << "\nexpected "
            << escaped(expected).substr(0, 400) << "\nactual   " << escaped(actual).substr(0, 400);
        EXPECT_TRUE(isValidUtf8(actual));
        // referenceErrors was set by the reference call just above. Both must count the same
        // errors.
        EXPECT_EQ(errors, referenceErrors);
      }
    }
  }
}

}  // namespace
}  // namespace skvo::core
