/*
 * Checks how features of both families turn cookies, answer codes and host events into a final
 * state, mostly by whole runs through FeatureExecutor::execute against a fake host. Tests that use
 * the host begin with FakeHost::fresh(), because it is one shared object and its scripts, stored
 * cookies and recorded events would otherwise carry over. They then script a channel or the event
 * handler, run the feature and compare the results. The default answer holds error_code 0 and
 * result_code 2000, a success for either family.
 */
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "calder/Services.h"
#include "calder/SessionCookie.h"

namespace calder {
namespace {

using test::FakeHost;
using test::kUuidCookie;

// The matches show that text before or after the UUID does no harm. The failures are upper-case
// digits, a last group of 11 digits instead of 12, a cookie without a UUID, and an empty text.
TEST(SessionCookie, Pattern) {
    struct Case {
        const char* text;
        bool match;
    } cases[] = {
        {kUuidCookie, true},
        {"0f8e6c2a-1b3d-4e5f-9a7b-c8d9e0f1a2b3", true},
        {"x=1; auth_token=0f8e6c2a-1b3d-4e5f-9a7b-c8d9e0f1a2b3xyz", true},
        {"auth_token=0F8E6C2A-1B3D-4E5F-9A7B-C8D9E0F1A2B3; path=/", false},
        {"auth_token=0f8e6c2a-1b3d-4e5f-9a7b-c8d9e0f1a2b; path=/", false},
        {"SERVERID=lb1; path=/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match, isSessionCookie(c.text)) << c.text;
}

// Code 1001 is left out because it raises an event and has its own test. The codes 5 and -1 take
// the default branch, as 1003 does.
TEST(ZVFeature, ErrorCodesToStates) {
    struct Case {
        long long code;
        int state;
    } cases[] = {{0, FeatureState::Succeeded},      {1000, FeatureState::Failed},     {1002, FeatureState::RetryNow},
                 {1003, FeatureState::ServerError}, {1004, FeatureState::RetryLater}, {5, FeatureState::ServerError},
                 {-1, FeatureState::ServerError}};
    for (const Case& c : cases) {
        FakeHost& host = FakeHost::fresh();
        // With a cookie stored the check step passes, so the state comes from the scripted answer
        // alone.
        host.setting.set(kCookieKey, kUuidCookie);
        host.channels.channels[0].body = "{\"error_code\":" + std::to_string(c.code) + "}";
        CommercialAdFeature feature;
        EXPECT_EQ(c.state, FeatureExecutor::instance()->execute(feature)) << c.code;
        EXPECT_EQ(c.code, feature.responseMessage().error_code);
        EXPECT_TRUE(host.events.events.empty());
    }
}

// The event depends on whether a cookie was stored before it, the state on whether one is there
// afterwards. The handler reports success in all four cases, so only the last, which ends with no
// cookie, fails.
TEST(ZVFeature, ExpiredSessionAsksForActivation) {
    struct Case {
        bool cookieStored;
        bool handlerStoresCookie;
        int event;
        int state;
    } cases[] = {
        {true, true, FeatureEvent::ActivateRenew, FeatureState::RetryNow},
        {true, false, FeatureEvent::ActivateRenew, FeatureState::RetryNow},  // the old cookie is still there
        {false, true, FeatureEvent::ActivateNew, FeatureState::RetryNow},
        {false, false, FeatureEvent::ActivateNew, FeatureState::Failed},
    };
    for (const Case& c : cases) {
        FakeHost& host = FakeHost::fresh();
        if (c.cookieStored) host.setting.set(kCookieKey, kUuidCookie);
        // The lambda refers to locals of this test but stays in the shared host after it; the next
        // fresh() drops it before another run can call it.
        host.events.reaction = [&](int) {
            if (c.handlerStoresCookie) host.setting.set(kCookieKey, kUuidCookie);
            return true;
        };
        host.channels.channels[0].body = "{\"error_code\":1001}";
        // Activation needs no cookie, so the check step raises nothing.
        ActivateFeature feature;
        EXPECT_EQ(c.state, FeatureExecutor::instance()->execute(feature));
        EXPECT_EQ(std::vector<int>{c.event}, host.events.events);
    }
}

// The check step passes 1001 to handleError, which raises ActivateNew. Even when the handler
// brings a cookie, this run ends with RetryNow and sends nothing; it is left to a later run to use
// the cookie.
TEST(ZVFeature, MissingCookieEndsTheRunBeforeSending) {
    for (bool activationBringsCookie : {true, false}) {
        FakeHost& host = FakeHost::fresh();
        host.events.reaction = [&](int) {
            if (activationBringsCookie) host.setting.set(kCookieKey, kUuidCookie);
            return activationBringsCookie;
        };
        CallLogFeature feature;
        EXPECT_EQ(activationBringsCookie ? FeatureState::RetryNow : FeatureState::Failed,
                  FeatureExecutor::instance()->execute(feature));
        EXPECT_EQ(std::vector<int>{FeatureEvent::ActivateNew}, host.events.events);
        EXPECT_EQ(0, host.channels.channels[1].sends);
        EXPECT_EQ(0, feature.attempts());
    }
}

TEST(ZVFeature, ActivationRunsWithoutCookie) {
    FakeHost& host = FakeHost::fresh();
    ActivateFeature feature;
    EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
    EXPECT_TRUE(host.events.events.empty());
}

// The stored value is the full cookie text, with its name and path, and not just the UUID found in
// it.
TEST(Families, SessionCookieIsStoredWhole) {
    FakeHost& host = FakeHost::fresh();
    host.channels.channels[0].cookie = kUuidCookie;
    ActivateFeature feature;
    EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(kUuidCookie, host.setting.get(kCookieKey));
    EXPECT_EQ(std::vector<int>{FeatureEvent::CookieUpdated}, host.events.events);
}

// The first cookie has a UUID in upper case, the second has none. The answer still counts as a
// success, and the cookie stored earlier must survive without a CookieUpdated event.
TEST(Families, ForeignCookieIsIgnored) {
    for (const char* cookie : {"auth_token=0F8E6C2A-1B3D-4E5F-9A7B-C8D9E0F1A2B3; path=/", "SERVERID=lb1; path=/"}) {
        FakeHost& host = FakeHost::fresh();
        host.setting.set(kCookieKey, kUuidCookie);
        host.channels.channels[3].cookie = cookie;
        ExchangeTrafficFeature feature;
        EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature)) << cookie;
        EXPECT_EQ(1, host.channels.channels[3].sends);
        EXPECT_EQ(kUuidCookie, host.setting.get(kCookieKey));
        EXPECT_TRUE(host.events.events.empty());
    }
}

// The same feature runs twice, so its response object is reused. The fake channel sets no cookie
// when its script is empty; if prepare did not forget the first one, the second run would take it
// over again and record a second event.
TEST(Families, CookieOfAnEarlierAnswerIsNotTakenAgain) {
    FakeHost& host = FakeHost::fresh();
    host.channels.channels[0].cookie = kUuidCookie;
    ActivateFeature feature;
    FeatureExecutor::instance()->execute(feature);
    host.channels.channels[0].cookie.clear();
    FeatureExecutor::instance()->execute(feature);
    EXPECT_EQ(std::vector<int>{FeatureEvent::CookieUpdated}, host.events.events);
}

// The codes 3999, 4000, 4099 and 4100 mark the edges of the range that gives ServerError. Inside
// it, 4001 to 4004 raise an event instead and leave the run Succeeded, although the handler here
// has no reaction and returns false.
TEST(SecureFeature, ResultCodesToStatesAndEvents) {
    struct Case {
        long long code;
        int state;
        std::vector<int> events;
    } cases[] = {
        {2000, FeatureState::Succeeded, {}},
        {0, FeatureState::Succeeded, {}},
        {3999, FeatureState::Succeeded, {}},
        {4100, FeatureState::Succeeded, {}},
        {4000, FeatureState::ServerError, {}},
        {4099, FeatureState::ServerError, {}},
        {4001, FeatureState::Succeeded, {FeatureEvent::Relogin}},
        {4002, FeatureState::Succeeded, {FeatureEvent::Relogin}},
        {4004, FeatureState::Succeeded, {FeatureEvent::Relogin}},
        {4003, FeatureState::Succeeded, {FeatureEvent::ReloginThenActivate}},  // channel 3 signs
    };
    for (const Case& c : cases) {
        FakeHost& host = FakeHost::fresh();
        host.setting.set(kCookieKey, kUuidCookie);
        host.channels.channels[3].body = "{\"result_code\":" + std::to_string(c.code) + "}";
        LogoutFeature feature;
        EXPECT_EQ(c.state, FeatureExecutor::instance()->execute(feature)) << c.code;
        EXPECT_EQ(c.events, host.events.events) << c.code;
    }
}

// On an unsigned channel 4003 asks for an activation, not for a relogin. Without a cookie the
// check step raises the first ActivateNew; the handler stores nothing, so the answer's 4003 raises
// the second. The single send shows that, unlike in the ZV family, a missing cookie does not stop
// the run.
TEST(SecureFeature, InvalidSessionOnUnsignedChannel) {
    for (bool cookieStored : {true, false}) {
        FakeHost& host = FakeHost::fresh();
        if (cookieStored) host.setting.set(kCookieKey, kUuidCookie);
        host.channels.channels[2].body = "{\"result_code\":4003}";
        SendVerificationFeature feature;
        EXPECT_FALSE(feature.isSignedChannel());
        EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
        // Without a cookie the check step asks for a first activation too, and the run goes on.
        const std::vector<int> expected = cookieStored
                                              ? std::vector<int>{FeatureEvent::ActivateRenew}
                                              : std::vector<int>{FeatureEvent::ActivateNew, FeatureEvent::ActivateNew};
        EXPECT_EQ(expected, host.events.events);
        EXPECT_EQ(1, host.channels.channels[2].sends);
    }
}

// One event and one send: the check step asks for the relogin, the handler stores a cookie, and
// the same run goes on to a successful answer.
TEST(SecureFeature, MissingCookieOnSignedChannelAsksForRelogin) {
    FakeHost& host = FakeHost::fresh();
    host.events.reaction = [&](int) {
        host.setting.set(kCookieKey, kUuidCookie);
        return true;
    };
    FlowAccountFeature feature;
    EXPECT_EQ(FeatureState::Succeeded, FeatureExecutor::instance()->execute(feature));
    EXPECT_EQ(std::vector<int>{FeatureEvent::ReloginThenActivate}, host.events.events);
    EXPECT_EQ(1, host.channels.channels[3].sends);
}

// The request is created while the setting is empty and still returns the values stored later, so
// it must not keep copies from its construction. The text "c" is no session cookie, yet it comes
// back as it is: the pattern is applied to cookies of answers, not to the stored one.
TEST(SecureFeature, RequestReadsTheCookieAnewAndKnowsItsSecret) {
    FakeHost& host = FakeHost::fresh();
    FlowAccountFeature feature;
    auto* request = static_cast<SecureHttpRequest*>(feature.request());
    EXPECT_EQ("", request->cookie());
    EXPECT_EQ("", request->secret());
    host.setting.set(kCookieKey, "c");
    host.setting.set(kSecretKey, "s");
    EXPECT_EQ("c", request->cookie());
    EXPECT_EQ("s", request->secret());
    EXPECT_EQ(1, request->version());
}

}  // namespace
}  // namespace calder
