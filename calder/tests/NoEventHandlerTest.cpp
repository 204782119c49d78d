#include <gtest/gtest.h>

#include <cstdlib>

#include "FakeHost.h"
#include "calder/Services.h"

namespace calder {
namespace {

// Runs in a fresh process: the library before initialize, then a host
// without an event handler.
void runWithoutEventHandler() {
    if (FeatureExecutor::instance() != nullptr) std::exit(10);
    static test::FakeChannelManager channels;
    static test::FakeSetting setting;
    FeatureExecutor::initialize(&channels, &setting, nullptr, "/tmp");
    ActivateFeature first;
    if (first.id() != 1) std::exit(11);

    // An expired session cannot be renewed: the call fails.
    setting.set(kCookieKey, test::kUuidCookie);
    channels.channels[1].body = "{\"error_code\":1001}";
    CallLogFeature upload;
    if (FeatureExecutor::instance()->execute(upload) != FeatureState::Failed) std::exit(12);

    // Re-login codes leave the state as it is.
    channels.channels[3].body = "{\"result_code\":4001}";
    LogoutFeature logout;
    if (FeatureExecutor::instance()->execute(logout) != FeatureState::Succeeded) std::exit(13);

    // A new session cookie is still stored.
    channels.channels[0].cookie = "auth_token=aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee; path=/";
    ActivateFeature activate;
    FeatureExecutor::instance()->execute(activate);
    if (setting.get(kCookieKey) != channels.channels[0].cookie) std::exit(14);
    std::exit(0);
}

TEST(NoEventHandler, SessionEventsAreNotRaised) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWithoutEventHandler(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace calder
