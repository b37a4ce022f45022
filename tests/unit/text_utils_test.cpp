#include "core/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace skvo::core {
namespace {

TEST(TextUtils, Utf8Validity) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xE7\xAC\x94\xE8\xAE\xB0", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xFF", false},
      {"\xC0\x80", false},          // overlong NUL
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE7\xAC", false},          // truncated
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextUtils, PercentDecodeLeavesNonEscapesAlone) {
  EXPECT_EQ(percentDecode("My%20Notes.md"), "My Notes.md");
  EXPECT_EQ(percentDecode("a+b%2b%2B"), "a+b++");
  EXPECT_EQ(percentDecode("100%"), "100%");
  EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(percentDecode("%FF"), "\xFF");
}

TEST(TextUtils, FullUnicodeLowerCasing) {
  EXPECT_EQ(unicodeLower("README.MD"), "readme.md");
  EXPECT_EQ(unicodeLower("ÄÖÜ"), "äöü");
  // Capital I with dot above lower-cases to two code points under the full mapping.
  EXPECT_EQ(unicodeLower("\xC4\xB0"), "i\xCC\x87");
  // Ill-formed input comes back as UTF-8, each bad sequence as one U+FFFD.
  const std::pair<std::string, std::string> replaced[] = {
      {"bad \xFF bytes.MD", "bad \uFFFD bytes.md"},
      {"\xE7\xAC.MD", "\uFFFD.md"},  // a truncated sequence is one replacement
      {"A\xC0\x80"
       "B",
       "a\uFFFD\uFFFDb"},                        // an overlong form: two
      {"\xED\xA0\x80X", "\uFFFD\uFFFD\uFFFDx"},  // a surrogate: three
  };
  for (const auto& [input, expected] : replaced) {
    const std::string lower = unicodeLower(input);
    EXPECT_EQ(lower, expected) << input;
    EXPECT_TRUE(isValidUtf8(lower)) << input;
  }
}

}  // namespace
}  // namespace skvo::core
