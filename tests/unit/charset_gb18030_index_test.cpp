// The gb18030 decoder against the Encoding Standard's index files themselves (read here,
// independently of the generated tables): every two-byte pointer and every four-byte sequence.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "charset_test_util.h"
#include "core/charset/charset.h"

namespace skvo::core {
namespace {

using testing::escaped;
using testing::readWhatwgIndex;
using testing::toUtf8;
using testing::whatwgIndexPath;

const std::string kReplacement = "\xEF\xBF\xBD";

std::string gb18030(const std::string& bytes, std::size_t* errors = nullptr) {
  std::string out;
  const std::size_t count = decodeGb18030(bytes, out);
  if (errors != nullptr) *errors = count;
  return out;
}

TEST(CharsetGb18030Index, EveryTwoBytePointerDecodesToItsIndexCodePoint) {
  const auto index = readWhatwgIndex(whatwgIndexPath("index-gb18030.txt"));
  ASSERT_EQ(index.size(), 23940u);
  std::size_t checked = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::uint32_t pointer = (lead - 0x81) * 190 + (trail - (trail < 0x7F ? 0x40 : 0x41));
      const auto entry = index.find(pointer);
      ASSERT_NE(entry, index.end()) << pointer;
      std::size_t errors = 1;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      EXPECT_EQ(gb18030(bytes, &errors), toUtf8(entry->second)) << std::hex << lead << " " << trail;
      EXPECT_EQ(errors, 0u);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 23940u);
}

TEST(CharsetGb18030Index, InvalidTrailBytes) {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail : {0x00u, 0x20u, 0x2Fu, 0x3Au, 0x3Fu, 0x7Fu}) {
      // An ASCII byte after the lead is not consumed: it is decoded on its own.
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      EXPECT_EQ(gb18030(bytes), kReplacement + std::string(1, static_cast<char>(trail)));
    }
    // FF is not a trail byte and is consumed with the lead.
    EXPECT_EQ(gb18030(std::string{static_cast<char>(lead), '\xFF'}), kReplacement);
  }
}

// The standard's "index gb18030 ranges code point", written from the prose with the ranges
// file as data.
std::uint32_t referenceRangesCodePoint(const std::map<std::uint32_t, std::uint32_t>& ranges,
                                       std::uint32_t pointer, bool& valid) {
  valid = true;
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) {
    valid = false;
    return 0;
  }
  if (pointer == 7457) return 0xE7C7;
  auto range = ranges.upper_bound(pointer);
  --range;
  return range->second + pointer - range->first;
}

TEST(CharsetGb18030Index, EveryFourByteSequence) {
  const auto ranges = readWhatwgIndex(whatwgIndexPath("index-gb18030-ranges.txt"));
  ASSERT_EQ(ranges.size(), 207u);
  // All 126 x 10 x 126 x 10 sequences, decoded in one input (which also crosses the
  // decoder's chunk boundaries at every possible offset of a four-byte sequence).
  std::string input;
  std::string expected;
  input.reserve(std::size_t{126} * 10 * 126 * 10 * 4);
  std::size_t invalid = 0;
  for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
    for (unsigned b2 = 0x30; b2 <= 0x39; ++b2) {
      for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3) {
        for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
          input += {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                    static_cast<char>(b4)};
          const std::uint32_t pointer =
              ((b1 - 0x81) * 10 + (b2 - 0x30)) * 1260 + (b3 - 0x81) * 10 + (b4 - 0x30);
          bool valid = false;
          const std::uint32_t codePoint = referenceRangesCodePoint(ranges, pointer, valid);
          if (valid) {
            expected += toUtf8(codePoint);
          } else {
            expected += kReplacement;
            ++invalid;
          }
        }
      }
    }
  }
  std::size_t errors = 0;
  const std::string actual = gb18030(input, &errors);
  EXPECT_EQ(errors, invalid);
  ASSERT_EQ(actual.size(), expected.size());
  if (actual != expected) {
    std::size_t at = 0;
    while (actual[at] == expected[at]) ++at;
    FAIL() << "first difference at output byte " << at;
  }
  // Spot checks of the ends of the two four-byte areas.
  EXPECT_EQ(gb18030("\x81\x30\x81\x30"), "\xC2\x80");          // pointer 0: U+0080
  EXPECT_EQ(gb18030("\x84\x31\xA4\x39"), "\xEF\xBF\xBF");      // pointer 39419: U+FFFF
  EXPECT_EQ(gb18030("\x84\x31\xA5\x30"), kReplacement);        // pointer 39420
  EXPECT_EQ(gb18030("\x90\x30\x81\x30"), "\xF0\x90\x80\x80");  // pointer 189000: U+10000
  EXPECT_EQ(gb18030("\xE3\x32\x9A\x35"), "\xF4\x8F\xBF\xBF");  // pointer 1237575
  EXPECT_EQ(gb18030("\xE3\x32\x9A\x36"), kReplacement);        // pointer 1237576
  EXPECT_EQ(gb18030("\x81\x35\xF4\x37"), "\xEE\x9F\x87");      // pointer 7457: U+E7C7
}

// The 20 inputs on which ICU 72's gb18030 converter differs from the Encoding Standard (the
// reason the decoder is built from the standard's index): byte 80, A3 A0, and the 18
// mappings that GB18030-2022 moved from the Private Use Area to standard code points.
TEST(CharsetGb18030Index, InputsWhereIcuDiffers) {
  struct Case {
    const char* bytes;
    std::uint32_t codePoint;
  };
  const Case cases[] = {
      {"\x80", 0x20AC},     {"\xA3\xA0", 0x3000}, {"\xA6\xD9", 0xFE10}, {"\xA6\xDA", 0xFE12},
      {"\xA6\xDB", 0xFE11}, {"\xA6\xDC", 0xFE13}, {"\xA6\xDD", 0xFE14}, {"\xA6\xDE", 0xFE15},
      {"\xA6\xDF", 0xFE16}, {"\xA6\xEC", 0xFE17}, {"\xA6\xED", 0xFE18}, {"\xA6\xF3", 0xFE19},
      {"\xFE\x59", 0x9FB4}, {"\xFE\x61", 0x9FB5}, {"\xFE\x66", 0x9FB6}, {"\xFE\x67", 0x9FB7},
      {"\xFE\x6D", 0x9FB8}, {"\xFE\x7E", 0x9FB9}, {"\xFE\x90", 0x9FBA}, {"\xFE\xA0", 0x9FBB},
  };
  for (const Case& c : cases) {
    std::size_t errors = 1;
    const std::string actual = gb18030(c.bytes, &errors);
    EXPECT_EQ(actual, toUtf8(c.codePoint)) << escaped(actual);
    EXPECT_EQ(errors, 0u);
  }
}

}  // namespace
}  // namespace skvo::core
