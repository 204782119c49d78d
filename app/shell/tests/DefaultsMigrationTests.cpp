/*
 * Prepares user defaults as an earlier build would have left them, runs
 * DefaultsMigration::setDefaultKeys and compares the keys, the stored secret and the message cards
 * that result. The build number under LAST_LAUNCH_VERSION steers which steps apply, and the run
 * replaces it with the current one, so a repeated run finds nothing to do. Defaults, secret store
 * and launch log are shared by the whole process, so the table test clears all three before each
 * row.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/foundation/UserDefaultsManager.h"
#include "app/shell/DefaultsMigration.h"
#include "app/shell/LaunchLog.h"
#include "app/shell/ShellConfiguration.h"
#include "app/uikit/FunctionUtility.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/testing/TempDevice.h"

using platform::Value;

namespace {

// Compared for exact equality with the stored date. It is a whole number well within the 53 bits
// of a double, so no rounding comes in.
constexpr double kDistantPast = -62135769600.0;
const Value kAbsent;  // null: the key must be missing

// One row of the table. Only the keys named in "after" are looked at; a key the migration writes
// beyond those goes unnoticed.
struct Case {
    const char* name;
    std::map<std::string, Value> before;
    std::map<std::string, Value> after;
    // The defaults are expectations too: a row that leaves out the last two fields asserts that no
    // card was added and that the secret store is empty.
    int messageCards = 0;
    std::optional<std::string> secret;  // in the secret store afterwards
};

class DefaultsMigrationTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // On the real clock the defaults writer saves a case's values after a few seconds of
        // a slow run, and the next case reads them back from the file.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        LaunchLog::clear();
    }
    void TearDown() override {
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    // Each comparison adds 0 or 1, so the result is the number of cards logged since the last
    // LaunchLog::clear.
    static int cards() {
        int n = 0;
        for (const auto& l : LaunchLog::lines()) n += l.starts_with("MessageBoxManager::addMessage");
        return n;
    }
};

TEST_F(DefaultsMigrationTest, TableOfOldBuilds) {
    const Value yes(true), no(false);
    const Value proxies(Value::Array{Value("127.0.0.1"), Value("127.0.0.2")});
    // The rows differ mainly in the stored build. VOIP_ENABLE_CELL_DATA, for example, is expected
    // from 5150 but not from 5170. No build number and an unreadable one are different cases: a
    // new install leaves VOIP_FIRST_CALL absent, while "beta" counts as an upgrade from 0 and sets
    // it. The login also matters: the 5150 row has one and gets two cards, whereas the row with an
    // empty secret gets MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD instead.
    const Case cases[] = {
        {"new install",
         {},
         {{"IS_ZUVI_NEWER", yes},
          {"NEWER_WIZARD_READ", kAbsent},
          {"LAST_LAUNCH_VERSION", Value(BuildInfo::kBuildNumber)},
          {"VOIP_FIRST_CALL", kAbsent},
          {"scrollTipsView", no},
          {"VOIP_ENABLE_CELL_DATA", yes},
          {"CALDER_PROXY_VERSION", Value(7)},
          {"CALDER_PROXY_DICTIONARY", proxies},
          {"MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD", kAbsent},
          {"ZUVI_USER_HAS_LOGIN", kAbsent},
          {"VOIP_FEC_CHECK", Value::date(kDistantPast)},
          {"SHOULD_MENU_POINT_SHOW", yes}}},
        {"upgrade from 5150 with a secret and a login",
         {{"LAST_LAUNCH_VERSION", Value("5150")},
          {"FIRST_LAUNCH_VERSION", Value("5100")},
          {"VOIP_REGISTER_SECRET_CODE", Value("s3cret")},
          {"ZUVI_USER_HAS_LOGIN", yes},
          {"VOIP_CALL_SPIT_BUTTON_PRESS_STATE", Value(3)}},
         {{"IS_ZUVI_NEWER", no},
          {"NEWER_WIZARD_READ", yes},
          {"PELHAM_SHOULD_COPY_LOCAL_FILE", yes},
          {"VOIP_ENABLE_CELL_DATA", yes},
          {"VOIP_FIRST_CALL", kAbsent},
          {"scrollTipsView", kAbsent},
          {"VOIP_BACK_CALL_ENABLE", kAbsent},
          {"VOIP_REGISTER_SECRET_CODE", kAbsent},
          {"VOIP_CALL_SPIT_BUTTON_PRESS_STATE", Value(1)},
          {"MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD", kAbsent}},
         2,
         "s3cret"},
        {"upgrade from 5170: steps 1, 2, 10 and 11 only",
         {{"LAST_LAUNCH_VERSION", Value("5170")}, {"FIRST_LAUNCH_VERSION", Value("5100")}},
         {{"IS_ZUVI_NEWER", no},
          {"LAST_LAUNCH_VERSION", Value(BuildInfo::kBuildNumber)},
          {"PELHAM_SHOULD_COPY_LOCAL_FILE", yes},
          {"PELHAM_GUIDE_POINT_REFRESH", yes},
          {"VOIP_EDGE_SERVER_CHECK", Value::date(kDistantPast)},
          {"VOIP_ENABLE_CELL_DATA", kAbsent},
          {"CALDER_PROXY_VERSION", kAbsent},
          {"VOIP_FIRST_CALL", kAbsent},
          {"FLOW_STREAM_HEADER_BUTTON", kAbsent}}},
        {"a build number that is not a number counts as 0 but present",
         {{"LAST_LAUNCH_VERSION", Value("beta")}, {"OpenUDID", Value("udid-1")}},
         {{"VOIP_FIRST_CALL", yes},
          {"ZVOpenUDID", Value("udid-1")},
          {"OpenUDID", kAbsent},
          {"MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD", kAbsent}}},
        {"an empty secret is no login",
         {{"LAST_LAUNCH_VERSION", Value("5100")}, {"VOIP_REGISTER_SECRET_CODE", Value("")}},
         {{"ZUVI_USER_HAS_LOGIN", kAbsent},
          {"MESSAGE_BOX_DEFAULT_MESSAGE_NEED_ADD", yes},
          {"VOIP_REGISTER_SECRET_CODE", kAbsent},
          {"VOIP_FIRST_CALL", yes}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All clearing comes before the row's own values are written; done later it would wipe
        // them, and without it a key left by the previous row could satisfy or break this one.
        platform::UserDefaults::resetAll();
        (void)FunctionUtility::setAccountSecret(std::nullopt);  // no secret before the case
        LaunchLog::clear();
        for (const auto& [key, value] : c.before) UserDefaultsManager::setObjectForKey(value, key);
        DefaultsMigration::setDefaultKeys();
        // A missing key reads as null, so kAbsent entries go through the same comparison as the
        // others. The key is printed on failure because the values alone would not identify it.
        for (const auto& [key, value] : c.after) EXPECT_EQ(value, UserDefaultsManager::objectForKey(key)) << key;
        EXPECT_EQ(c.messageCards, cards());
        EXPECT_EQ(c.secret, FunctionUtility::accountSecret());
    }
}

TEST_F(DefaultsMigrationTest, CardsComeInOrderWithTheirTexts) {
    // With the login set as well, this is an upgrade that produces both cards.
    UserDefaultsManager::setObjectForKey(Value("5160"), "LAST_LAUNCH_VERSION");
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    DefaultsMigration::setDefaultKeys();
    auto lines = LaunchLog::lines();
    // Stops the test before the lines are indexed. It also shows that the migration logs nothing
    // but the two cards, since SetUp emptied the log.
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(lines[0].starts_with("MessageBoxManager::addMessage 新规则 从今天起"));
    EXPECT_TRUE(lines[1].starts_with("MessageBoxManager::addMessage 新玩法 每月400分钟不够用？"));
    EXPECT_TRUE(lines[1].ends_with(" 2 0"));
}

TEST_F(DefaultsMigrationTest, ASecondLaunchOfTheSameBuildChangesNothing) {
    DefaultsMigration::setDefaultKeys();
    // The first run on empty defaults leaves IS_ZUVI_NEWER true, scrollTipsView false and a proxy
    // dictionary, as the "new install" row shows. Each is now turned to its opposite, so a step
    // that ran again would be visible.
    UserDefaultsManager::setBoolValueForKey(false, "IS_ZUVI_NEWER");
    UserDefaultsManager::setBoolValueForKey(true, "scrollTipsView");
    UserDefaultsManager::removeObjectForKey("CALDER_PROXY_DICTIONARY");
    DefaultsMigration::setDefaultKeys();
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("IS_ZUVI_NEWER"));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("scrollTipsView"));
    EXPECT_TRUE(UserDefaultsManager::objectForKey("CALDER_PROXY_DICTIONARY").isNull());
}

TEST_F(DefaultsMigrationTest, AScrambledSecretOfALaterBuildIsStoredInTheClearInTheSecretStore) {
    UserDefaultsManager::setObjectForKey(Value("5200"), "LAST_LAUNCH_VERSION");
    // The secret in the 5150 row is plain text; from 5200 it is found encoded and must be decoded
    // on the way. Both end up readable in the secret store, with the old defaults key removed.
    UserDefaultsManager::setObjectForKey(Value(*FunctionUtility::simpleEncodeForString(std::string("abc123"))),
                                         "VOIP_REGISTER_SECRET_CODE");
    DefaultsMigration::setDefaultKeys();
    EXPECT_EQ(std::optional<std::string>("abc123"), FunctionUtility::accountSecret());
    EXPECT_TRUE(UserDefaultsManager::objectForKey("VOIP_REGISTER_SECRET_CODE").isNull());
}

}  // namespace
