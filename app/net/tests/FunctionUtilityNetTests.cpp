/*
 * Covers the app's network helpers: jobs gated by a stored date, the time-zone check for China,
 * cookie rules for visited addresses, capped downloads and the texts for address and network type.
 * The fixture puts in a fake clock, default configuration and the test certificate authority,
 * since these are shared by the whole process, and restores clock and configuration afterwards.
 * Stored dates and flags live in the defaults, so the helpers' results depend on earlier calls
 * within the same test.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/FunctionUtilityNet.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "calder/Feature.h"
#include "calder/HostInterfaces.h"
#include "calder/Request.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

// In an unnamed namespace because another test file defines a class of the same name, and both may
// be linked into one program.
class MapSetting : public calder::ISetting {
public:
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    std::string get(const std::string& key) override { return values.count(key) ? values[key] : ""; }
    std::map<std::string, std::string> values;
};

// The library's setting store: this map unless another test of the program set the
// library up first (its set-up happens once per process).
calder::ISetting& calderSetting() {
    static MapSetting setting;
    calder::FeatureExecutor::initialize(nullptr, &setting, nullptr, "");
    return *calder::FeatureExecutor::instance()->setting();
}

}  // namespace

class FunctionUtilityNetTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // Kept so that TearDown can put back exactly the clock that was in place before.
        previousClock_ = platform::Clock::current();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        AppConfiguration::resetToDefaults();
        // Without this the client would reject the https test server's certificate, and the cookie
        // test would see no secure request.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
    }
    void TearDown() override {
        AppConfiguration::resetToDefaults();
        platform::Clock::install(previousClock_);
        TempDeviceTest::TearDown();
    }
    // Asks whether a job with a period of one day is due. With persist, a positive answer also
    // stores the current time, so asking changes the next answer.
    bool due(const std::string& key, bool firstTimeCount = true, bool persist = true) {
        return FunctionUtilityNet::isTimeUpForEventWithScheduleFirstTimeCountPersistCheck(
            UserDefaultsKeyDate{key.c_str()}, 86400, firstTimeCount, persist);
    }
    std::shared_ptr<platform::Clock> previousClock_;
    std::shared_ptr<platform::FakeClock> clock_;
};

TEST_F(FunctionUtilityNetTest, TimeGatedJobs) {
    const double now = platform::Clock::now();
    // One second short of the 86400 s period; the next case sits exactly on it, which already
    // counts as due.
    UserDefaultsManager::setObjectForKey(Value::date(now - 86399), "JOB");
    EXPECT_FALSE(due("JOB"));
    UserDefaultsManager::setObjectForKey(Value::date(now - 86400), "JOB");
    EXPECT_TRUE(due("JOB"));
    EXPECT_EQ(now, UserDefaultsManager::dateForKey("JOB"));  // persisted

    // A date a minute ahead (the clock was set back) is due and replaced by now.
    UserDefaultsManager::setObjectForKey(Value::date(now + 60), "JOB");
    EXPECT_TRUE(due("JOB"));
    EXPECT_EQ(now, UserDefaultsManager::dateForKey("JOB"));

    // Without persistCheck the date stays.
    UserDefaultsManager::setObjectForKey(Value::date(now - 90000), "NOPERSIST");
    // The date is 90000 s old, so the job is due, but the stored value must still be the old one
    // afterwards.
    EXPECT_TRUE(due("NOPERSIST", true, false));
    EXPECT_EQ(now - 90000, UserDefaultsManager::dateForKey("NOPERSIST"));

    // Never run: due at once with firstTimeCount, never due without, and nothing stored.
    EXPECT_FALSE(due("NEVER", false, true));
    // Ten days later the job is still not due: without a stored date there is nothing to measure
    // from, and the refused calls do not start one.
    clock_->advance(platform::Duration(10 * 86400));
    EXPECT_FALSE(due("NEVER", false, true));
    EXPECT_FALSE(UserDefaultsManager::dateForKey("NEVER"));
    EXPECT_TRUE(due("FIRST", true, true));
    // The call before stored the current time and the clock has not moved, so the job is 0 s old.
    EXPECT_FALSE(due("FIRST", true, true));
}

// The zone needs both an offset of +8 and an id in Asia: Tokyo fails on the offset, Perth on the
// id. The "inter_roaming" flag overrides a matching zone.
TEST_F(FunctionUtilityNetTest, InChinaByTheZonesOffsetAndId) {
    platform::Device::setTimeZoneName("Asia/Shanghai");
    EXPECT_TRUE(FunctionUtilityNet::isInChina());
    // The record is made only when the answer is no, so it must still be unset here.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("HAS_RECORD_USER_INTER_ROMAING"));

    platform::Device::setTimeZoneName("Asia/Tokyo");
    EXPECT_FALSE(FunctionUtilityNet::isInChina());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("HAS_RECORD_USER_INTER_ROMAING"));  // recorded once
    EXPECT_FALSE(FunctionUtilityNet::isInChina());

    platform::Device::setTimeZoneName("Australia/Perth");  // +8 but not Asia
    EXPECT_FALSE(FunctionUtilityNet::isInChina());
    platform::Device::setTimeZoneName("Asia/Shanghai");
    UserDefaultsManager::setBoolValueForKey(true, "inter_roaming");
    EXPECT_FALSE(FunctionUtilityNet::isInChina());
    platform::pumpUntilIdle();
}

// Three visits separate the two conditions: a service host over https gets the cookie, the same
// host over plain http does not, and neither does https to a host that is not on the list.
TEST_F(FunctionUtilityNetTest, VisitUrlSendsTheCookieOnlyToServiceHostsOverHttps) {
    calderSetting().set(calder::kCookieKey, "auth_token=tok-1;path=/");
    HttpTestServer secure({.https = true});
    secure.on("GET", "/ad", Reply(200, "ok"));
    ASSERT_TRUE(secure.start());
    HttpTestServer plain;
    plain.on("GET", "/ad", Reply(200, "ok"));
    ASSERT_TRUE(plain.start());

    // The list holds hosts without ports, so both local servers match it although they listen on
    // different ports.
    AppConfiguration::setServiceHosts({"127.0.0.1"});
    FunctionUtilityNet::visitUrl(secure.url("/ad"));
    FunctionUtilityNet::visitUrl(plain.url("/ad"));  // a service host, but not over HTTPS
    AppConfiguration::setServiceHosts({"api.zuvi.cn"});
    FunctionUtilityNet::visitUrl(secure.url("/ad"));  // not a service host
    // visitUrl has finished by the time it returns, so the requests can be read without pumping.
    // They stand in the order of the visits.
    auto secureRequests = secure.requests();
    ASSERT_EQ(2u, secureRequests.size());
    // Only the name and value go out; the stored ";path=/" is cut off.
    EXPECT_EQ("auth_token=tok-1", secureRequests[0].header("Cookie"));
    EXPECT_EQ("", secureRequests[1].header("Cookie"));
    ASSERT_EQ(1u, plain.requests().size());
    EXPECT_EQ("", plain.requests()[0].header("Cookie"));
}

TEST_F(FunctionUtilityNetTest, FetchesAreCappedAndNeed200) {
    HttpTestServer server;
    server.on("GET", "/big", Reply(200, std::string(5000, 'x')));
    server.on("GET", "/small", Reply(200, "small"));
    server.on("GET", "/gone", Reply(404, "gone"));
    ASSERT_TRUE(server.start());
    // The 5000-byte body is over this cap and gives no result at all, not its first 4096 bytes.
    // TearDown resets the cap along with the other configuration.
    AppConfiguration::setFetchSizeCap(4096);
    EXPECT_EQ("small", FunctionUtilityNet::getRemoteTxtContent(server.url("/small")));
    EXPECT_EQ(std::nullopt, FunctionUtilityNet::getRemoteData(server.url("/big")));
    // The 404 has a body well under the cap, so only its status turns it down.
    EXPECT_EQ(std::nullopt, FunctionUtilityNet::getRemoteData(server.url("/gone")));
}

TEST_F(FunctionUtilityNetTest, DeviceNetworkTexts) {
    EXPECT_EQ("", FunctionUtilityNet::getIpAddress());
    platform::DeviceNetwork::setInterfaceAddresses("en0", {"10.0.0.2", "10.0.0.3"});
    // With several addresses on en0, the last one is reported.
    EXPECT_EQ("10.0.0.3", FunctionUtilityNet::getIpAddress());
    EXPECT_EQ("", FunctionUtilityNet::currentWifiBase());
    platform::DeviceNetwork::setCurrentBSSID("en0", "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ("aa:bb:cc:dd:ee:ff", FunctionUtilityNet::currentWifiBase());
    // The interface data is shared by the process, so it is put back here for the tests that
    // follow.
    platform::DeviceNetwork::resetToDefaults();

    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    EXPECT_EQ("wifi", FunctionUtilityNet::networkType());
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    EXPECT_EQ("none", FunctionUtilityNet::networkType());
    // Goes back to the machine's own network state, so that later tests don't start offline.
    platform::ReachabilitySource::inject(platform::ReachabilitySource::hostState());
}
