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
  EXPECT_EQ(base64Encode(std::string("\0\0\0\xff", 4)), "AAAA/w==");
  const std::string encoded = base64Encode(std::string(300, 'x'));
  EXPECT_EQ(encoded.size(), 400U);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace skvo::core
