#include <gtest/gtest.h>

#include <string>
#include <optional>

#include "app/net/testing/FakeActivationClient.h"
#include "app/voip/testing/FakeFreeCallScreensClient.h"
#include "app/net/Reachability.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/tests/FreeCallTestSetup.h"
#include "app/voip/testing/ScopedEdgeSystemLog.h"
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
    std::optional<ScopedEdgeSystemLog> edgeLog_;

protected:
    // Activations the server asks for are refused.
    FakeActivationClient activation_;

    void SetUp() override {
        TempDeviceTest::SetUp();
        if (!platform::testing::haveProgram("sipp") || !platform::testing::haveProgram("turnserver"))
            GTEST_SKIP() << "sipp or turnserver is not installed";
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        edgeLog_.emplace([](const std::string&) {});
        EdgeSelector::resetInstance();
    }
    void TearDown() override {
        PJSIPManager::resetForTesting();
        EdgeSelector::resetInstance();
        TempDeviceTest::TearDown();
    }
    FakeFreeCallScreensClient screens_;  // an ended call tells nobody
};

TEST_F(RegisterThroughEdgeTest, EdgeChosenByProbingTheRelayThenRegisters) {
    const std::string host = platform::testing::processLoopbackHost(57);
    const int turnPort = 34957;
    std::string dir = ::testing::TempDir();
    ProcessLauncher turn;
    ASSERT_TRUE(platform::testing::startTurnServer(turn, {host, turnPort, 49700, 49799}, dir + "turn57"));
    ProcessLauncher sipp;
    std::string scenario = std::string(DIALER_SOURCE_DIR) + "/platform/sip/tests/data/register_auth.xml";
    ASSERT_TRUE(sipp.start(
        {"sipp", "-sf", scenario, "-t", "t1", "-i", host, "-p", "5062", "-m", "1", "-timeout", "30s", "-nostdin"},
        dir + "sipp57.log"));
    ASSERT_TRUE(sipp.waitForTcpListener(host, 5062));

    freecall_testing::setFreeCallUser();
    ASSERT_TRUE(platform::SecretStore::set("VOIP_ACCOUNT_SECRET", "s3cret-pw"));
    freecall_testing::setEdgeServer(host, turnPort);
    // Starting the stack runs the edge round; the account registers through what it chose.
    EXPECT_TRUE(PJSIPManager::checkInit());
    ASSERT_TRUE(platform::pumpUntil([] { return PJSIPManager::registrationStatus() == 200; }, platform::Duration(30)))
        << PJSIPManager::registrationStatus() << "; see " << dir << "sipp57.log and " << dir << "turn57.log";
    EXPECT_EQ(EdgeSelector::instance().currentHost(), host);
    EXPECT_EQ(EdgeSelector::instance().currentPort(), static_cast<uint32_t>(turnPort));
    EXPECT_EQ(PJSIPManager::get_turn_server(), host + ":" + std::to_string(turnPort));
}

}  // namespace
