#include "core/external_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/link_allow_list.h"
#include "test_support.h"

namespace skvo::core {
namespace {

using test::RecordingOpener;

TEST(ExternalLinkAllowList, AcceptsOnlyWebAndMailPrefixesInAnyCase) {
  const std::pair<std::string, bool> cases[] = {
      {"http://example.com", true},
      {"https://example.com/a?b#c", true},
      {"mailto:someone@example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"HtTp://x", true},
      {"MAILTO:X@Y", true},
      {"http://", true},
      {"mailto:", true},
      {"http:foo", false},
      {"https:/x", false},
      {"http:/", false},
      {" http://example.com", false},
      {"\thttps://example.com", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,x", false},
      {"/docs/a.md", false},
      {"docs/a.md", false},
      {"#anchor", false},
      {"", false},
      {"mailto", false},
      {"http\xff://x", false},
      {"\xff\xfe\xfd\xfc\xfb\xfa\xf9", false},
  };
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(isAllowedExternalLink(url), allowed) << url;
  }
}

// The shell's opener and the page script's click listener take any link of
// these schemes; the page script builds its pattern from the same list.
TEST(SystemLinkAllowList, AcceptsWebMailAndPhoneSchemesInAnyCase) {
  const std::pair<std::string, bool> cases[] = {
      {"http:foo", true},           {"HTTPS://x", true},    {"mailto:a@b.c", true},
      {"TEL:+4912345", true},       {"tel:", true},         {"tel", false},
      {"telnet://x", false},        {"ftp://x", false},     {" https://x", false},
      {"javascript:x", false},      {"file:///etc", false}, {"", false},
      {"https\xc4\xb0://x", false},
  };
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(isSystemOpenableLink(url), allowed) << url;
  }
}

TEST(ExternalLinkOpen, HandsTheLinkOverUnchanged) {
  RecordingOpener opener;
  // The mixed-case URL reaches the opener exactly as written, not lower-cased.
  const Outcome<Unit> result = openExternal("HTTPS://Example.com/Path", opener);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(opener.opened, std::vector<std::string>{"HTTPS://Example.com/Path"});
}

TEST(ExternalLinkOpen, RefusesOtherSchemesWithoutAskingTheSystem) {
  RecordingOpener opener;
  // The leading blank alone makes the link fail the prefix match; the error repeats the link as
  // given, blank included.
  const Outcome<Unit> result = openExternal(" javascript:alert(1)", opener);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "已阻止非白名单协议链接:  javascript:alert(1)");
  EXPECT_TRUE(opener.opened.empty());
}

TEST(ExternalLinkOpen, ReportsAnOpenerThatCannotStart) {
  RecordingOpener opener;
  opener.failure = "No such file or directory";
  const Outcome<Unit> result = openExternal("mailto:a@b.c", opener);
  ASSERT_FALSE(result.ok());
  // The opener's failure text is appended to the fixed message.
  EXPECT_EQ(result.error(), "打开链接失败: No such file or directory");
}

}  // namespace
}  // namespace skvo::core
