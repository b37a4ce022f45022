/*
 * Checks base64Encode against the standard vectors, padding, the plus and slash characters, and
 * output without line breaks. It also checks that base64Decode inverts the encoder for prefixes of
 * all 256 byte values taken in steps of 37, and that it refuses malformed input.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace skvo::core {
namespace {

TEST(Base64Encode, MatchesTheStandardTestVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, encoded] : cases) {
    EXPECT_EQ(base64Encode(bytes), encoded) << bytes;
  }
}

TEST(Base64Encode, UsesPlusAndSlashForHighBytesAndNeverBreaksLines) {
  EXPECT_EQ(base64Encode(std::string("\xfb\xff\xbf", 3)), "+/+/");
  // Four bytes leave one byte over, so 0xff becomes "/w" followed by two padding characters.
  EXPECT_EQ(base64Encode(std::string("\0\0\0\xff", 4)), "AAAA/w==");
  const std::string encoded = base64Encode(std::string(300, 'x'));
  // 300 bytes are 100 groups of 3, giving 400 characters.
  EXPECT_EQ(encoded.size(), 400U);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

TEST(Base64Decode, InvertsTheEncoderAndRefusesEverythingElse) {
  const std::string all = [] {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
  }();
  // Lengths 0, 37, 74 and so on up to 222 cover every remainder modulo 3.
  for (std::size_t length = 0; length <= all.size(); length += 37) {
    const std::string bytes = all.substr(0, length);
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes) << length;
  }
  EXPECT_EQ(base64Decode("Zm9vYg"), "foob");  // padding may be left out
  // Each is refused: a length that is 1 mod 4, a space, a trailing newline, padding in the middle,
  // a single pad on three characters, non-zero spare bits in "Zh==", nothing but padding, and the
  // URL-safe alphabet.
  for (const char* bad :
       {"Zm9vY", "Zm9v Yg==", "Zm9vYg==\n", "Zm=9", "Zg=", "Zh==", "====", "Zm9v-_"}) {
    EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace skvo::core
