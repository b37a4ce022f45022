#include "core/app_config.h"

#include <gtest/gtest.h>

#include <string_view>

#include "core/config_loader.h"

namespace skvo::core {
namespace {

TEST(AppConfig, CompiledConfigurationDescribesTheWindowAndPolicy) {
  const std::string_view hashes[] = {"sha256-abc="};
  const AppConfig config = parseAppConfig(compiledAppConfig(), hashes);
  EXPECT_EQ(config.productName, "SKVO");
  EXPECT_EQ(config.identifier, "com.skvo.app");
  EXPECT_EQ(config.window.label, "main");
  EXPECT_EQ(config.window.title, "SKVO");
  EXPECT_EQ(config.window.width, 960);
  EXPECT_EQ(config.window.height, 680);
  EXPECT_EQ(config.window.minWidth, 480);
  EXPECT_EQ(config.window.minHeight, 360);
  EXPECT_EQ(config.entryPath, "/index.html");
  const auto& policy = config.contentSecurityPolicy;
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("script-src 'self' 'sha256-abc='"), std::string::npos) << policy;
  EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'"), std::string::npos);
  EXPECT_NE(policy.find("font-src 'self' data:"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

TEST(AppConfig, BrokenConfigurationIsReportedNotThrownThroughStartUp) {
  const auto load =
      loadConfigOnLargeStack([] { return parseAppConfig("{\"productName\": 1}", {}); });
  EXPECT_FALSE(load.config.has_value());
  EXPECT_EQ(load.failure, ConfigLoadFailure::BuildFailed);
  EXPECT_FALSE(load.detail.empty());
}

TEST(AppConfig, BuilderRunsOnALargeStack) {
  // 6 MiB of locals would overflow a default 8 MiB main stack only barely, but
  // would certainly overflow a 2 MiB thread; the loader must give it 8 MiB.
  const auto load = loadConfigOnLargeStack([] {
    volatile char big[6 * 1024 * 1024];
    big[0] = 1;
    big[sizeof big - 1] = big[0];
    return parseAppConfig(compiledAppConfig(), {});
  });
  ASSERT_TRUE(load.config.has_value()) << load.detail;
}

}  // namespace
}  // namespace skvo::core
