/*
 * Checks PageNavigation's gate on which URLs the view may load. The entry URL given to the
 * constructor passes once, and expectEntryAgain re-arms that single load. After that, a navigation
 * is accepted only when it keeps the document currently shown and changes just its fragment.
 */
#include "core/page_navigation.h"

#include <gtest/gtest.h>

#include <string>

namespace skvo::core {
namespace {

constexpr const char* kEntry = "skvo://localhost/index.html";

TEST(PageNavigationTest, OnlyTheEntryLoadsAndOnlyOnce) {
  PageNavigation navigation(kEntry);
  // Before the entry has loaded, even a resource of the same origin and a blank page are refused.
  // The entry load that follows spends its one pass, which is why the fourth call fails.
  EXPECT_FALSE(navigation.allow("skvo://localhost/assets/index.js", ""));
  EXPECT_FALSE(navigation.allow("about:blank", ""));
  EXPECT_TRUE(navigation.allow(kEntry, ""));
  EXPECT_FALSE(navigation.allow(kEntry, "")) << "the first load is used up";
}

// After the page's process ended the host loads the entry again: that one load, nothing else.
TEST(PageNavigationTest, TheEntryLoadsOnceMoreAfterTheProcessEnded) {
  PageNavigation navigation(kEntry);
  ASSERT_TRUE(navigation.allow(kEntry, ""));
  // Re-arms exactly one more entry load. The script load just after it shows that re-arming opens
  // nothing else.
  navigation.expectEntryAgain();
  EXPECT_FALSE(navigation.allow("skvo://localhost/assets/index.js", kEntry));
  EXPECT_TRUE(navigation.allow(kEntry, kEntry));
  EXPECT_FALSE(navigation.allow(kEntry, kEntry)) << "the load is used up again";
}

TEST(PageNavigationTest, TheDocumentShownOnlyChangesItsFragment) {
  PageNavigation navigation(kEntry);
  ASSERT_TRUE(navigation.allow(kEntry, ""));
  struct Case {
    const char* target;
    const char* current;
    bool allowed;
  };
  // Every case runs on the same object after its one entry load, so a refused case cannot spend a
  // pass a later case needs. An empty fragment ('#') still counts as a fragment change. A query,
  // another path or scheme, or an empty current URL is refused.
  const Case cases[] = {
      {"skvo://localhost/index.html#section-2", kEntry, true},
      {"skvo://localhost/index.html#other", "skvo://localhost/index.html#section-2", true},
      {"skvo://localhost/index.html#", kEntry, true},
      // A reload, an image-map area to the page's own script, another page of the origin.
      {kEntry, kEntry, false},
      {kEntry, "skvo://localhost/index.html#section-2", false},
      {"skvo://localhost/assets/index.js", kEntry, false},
      {"skvo://localhost/assets/index.js#x", kEntry, false},
      {"skvo://localhost/index.html?x#a", kEntry, false},
      {"skvo://localhost/", kEntry, false},
      {"https://example.com/#a", kEntry, false},
      {"file:///etc/passwd", kEntry, false},
      {"skvo://localhost/index.html#a", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(navigation.allow(c.target, c.current), c.allowed)
        << c.target << " from " << c.current;
  }
}

}  // namespace
}  // namespace skvo::core
