/*
 * Checks the app's start-up configuration. The compiled-in configuration must parse into the
 * expected product, window and entry settings, and the content security policy built from it must
 * carry the given script hash and no eval allowance. loadConfigOnLargeStack must run the parse on
 * a separate thread with a stack of at least 8 MiB, and must turn a failed parse into a
 * BuildFailed result with a detail instead of letting it escape. currentThreadStackSize lets the
 * builder lambda measure its own stack from inside that thread.
 */
#include "core/app_config.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string_view>
#include <thread>

#include "core/config_loader.h"

namespace skvo::core {
namespace {

TEST(AppConfig, CompiledConfigurationDescribesTheWindowAndPolicy) {
  // The hash is spliced into script-src inside single quotes, which is the exact text the find on
  // the policy looks for.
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
  // A number where productName expects text makes the build fail; the loader must report this as
  // BuildFailed with a non-empty detail.
  const auto load =
      loadConfigOnLargeStack([] { return parseAppConfig("{\"productName\": 1}", {}); });
  EXPECT_FALSE(load.config.has_value());
  EXPECT_EQ(load.failure, ConfigLoadFailure::BuildFailed);
  EXPECT_FALSE(load.detail.empty());
}

// The stack size of the calling thread, as the thread library reports it.
std::size_t currentThreadStackSize() {
#if defined(__APPLE__)
  // macOS reports the size directly. Elsewhere the GNU extension reads the thread's attributes,
  // and a failed read returns 0, which then fails the at-least-8-MiB check below.
  return pthread_get_stacksize_np(pthread_self());
#else
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
#endif
}

TEST(AppConfig, BuilderRunsOnItsOwnThreadWithAnEightMebibyteStack) {
  std::thread::id builderThread;
  std::size_t builderStack = 0;
  // The builder writes its thread id and stack size into these locals, and the checks below read
  // them after the load has returned.
  const auto load = loadConfigOnLargeStack([&] {
    builderThread = std::this_thread::get_id();
    builderStack = currentThreadStackSize();
    return parseAppConfig(compiledAppConfig(), {});
  });
  ASSERT_TRUE(load.config.has_value()) << load.detail;
  EXPECT_NE(builderThread, std::this_thread::get_id());
  // 8 * 1024 * 1024 = 8388608 bytes. The check is a lower bound, so a library that rounds the
  // stack up still passes.
  EXPECT_GE(builderStack, std::size_t{8} * 1024 * 1024);
}

}  // namespace
}  // namespace skvo::core
