#include <gtest/gtest.h>

#include <string>

#include "app/net/Reachability.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/sip/testing/ProcessLauncher.h"

using platform::Value;
using platform::testing::ProcessLauncher;

namespace {

// The whole start-up path against real peers on one loopback host: the relay server
// answers the edge probes, the registrar checks the digest made from the stored secret.
// Real time: the peers are other processes.
class RegisterThroughEdgeTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        if (!platform::testing::haveProgram("sipp") || !platform::testing::haveProgram("turnserver"))
            GTEST_SKIP() << "sipp or turnserver is not installed";
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        EdgeSelector::systemLog() = [](const std::string&) {};
        EdgeSelector::resetInstance();
    }
    void TearDown() override {
        PJSIPManager::resetForTesting();
        EdgeSelector::resetInstance();
        TempDeviceTest::TearDown();
    }
};

TEST_F(RegisterThroughEdgeTest, EdgeChosenByProbingTheRelayThenRegisters) {
    const std::string host = "127.0.0.57";
    const int turnPort = 34957;
    std::string dir = ::testing::TempDir();
    ProcessLauncher turn;
    ASSERT_TRUE(
        turn.start({"turnserver", "-n", "--listening-ip=" + host, "--relay-ip=" + host,
                    "--listening-port=" + std::to_string(turnPort), "--allow-loopback-peers", "--no-tls", "--no-dtls",
                    "--no-cli", "--lt-cred-mech", "--user=test-ann:idling", "--realm=example.test", "--min-port=49700",
                    "--max-port=49799", "--log-file=stdout", "--simple-log", "--pidfile=" + dir + "turn57.pid"},
                   dir + "turn57.log"));
    ProcessLauncher sipp;
    std::string scenario = std::string(DIALER_SOURCE_DIR) + "/platform/sip/tests/data/register_auth.xml";
    ASSERT_TRUE(sipp.start(
        {"sipp", "-sf", scenario, "-t", "t1", "-i", host, "-p", "5062", "-m", "1", "-timeout", "30s", "-nostdin"},
        dir + "sipp57.log"));

    auto d = platform::UserDefaults::standard();
    d->setObjectForKey(Value(true), "ZUVI_USER_HAS_LOGIN");
    d->setObjectForKey(Value(true), "IS_VOIP_ON");
    d->setObjectForKey(Value("+8613800005678"), "VOIP_REGISTER_ACCOUNT_NAME");
    ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret-pw"));
    Value::Array servers{
        Value(Value::Dictionary{{"address", Value(host)}, {"port", Value(turnPort)}, {"group", Value(1)}})};
    d->setObjectForKey(Value(servers), VOIP_EDGE_SERVERS);

    // The relay needs a moment to listen: rounds are asked again until one answers.
    bool chosen = false;
    for (int round = 0; round < 20 && !chosen; ++round) {
        bool told = false;
        int status = 2;
        EdgeSelector::instance().chooseNewEdge([&](int s, const std::string&) {
            told = true;
            status = s;
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return told; }, platform::Duration(30)));
        chosen = status != 2;
    }
    ASSERT_TRUE(chosen) << "no answer from the relay; see " << dir << "turn57.log";
    EXPECT_EQ(EdgeSelector::instance().currentHost(), host);
    EXPECT_EQ(EdgeSelector::instance().currentPort(), static_cast<uint32_t>(turnPort));

    EXPECT_TRUE(PJSIPManager::checkInit());
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::registrationStatus() == 200; }, platform::Duration(30)))
        << PJSIPManager::registrationStatus() << "; see " << dir << "sipp57.log";
    EXPECT_EQ(PJSIPManager::get_turn_server(), host + ":" + std::to_string(turnPort));
}

}  // namespace
